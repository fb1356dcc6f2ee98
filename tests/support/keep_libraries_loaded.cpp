// Sanitizer builds only: a shared library, once opened, stays loaded. The GL
// driver SDL opens keeps a few allocations until the process ends; once it is
// unloaded LeakSanitizer can neither scan its globals nor name it in a report,
// so its leftovers would read as leaks of an unknown module.
extern "C" int dlclose(void*) {
    return 0;
}
