/*
 * Reports display density, uptime and memory by recording each call and passing on what the
 * engine's screen or HostSystem gives. The context only shows up in the record: a null one does
 * not change the answer. Nothing is cached here, so successive calls can differ.
 */
#include "sdk/companion/system_info.hpp"

#include <cmath>

#include "engine/platform/screen.hpp"
#include "sdk/companion/host_system.hpp"

namespace sdk {
namespace {

// A null pointer means the method takes no context and leaves the arguments empty; a pointer to an
// empty handle records "null".
void Record(const char* method, const JavaObject* context = nullptr) {
    std::vector<std::string> args;
    if (context) args.push_back(*context ? "context" : "null");
    CompanionLibrary::Record("SystemInfo", method, std::move(args));
}

}  // namespace

int SystemInfo::GetDensity(const JavaObject& context) {
    Record("GetDensity", &context);
    // Rounded to the nearest whole number: 95.6 gives 96.
    return static_cast<int>(std::lround(engine::Screen::dpi));
}

float SystemInfo::GetXDPI(const JavaObject& context) {
    Record("GetXDPI", &context);
    return engine::Screen::dpi;
}

float SystemInfo::GetYDPI(const JavaObject& context) {
    Record("GetYDPI", &context);
    return engine::Screen::dpi;
}

std::int64_t SystemInfo::GetMillisecondsSinceBoot() {
    Record("GetMillisecondsSinceBoot");
    return HostSystem::MillisecondsSinceBoot();
}

std::int64_t SystemInfo::GetAvailableMemory() {
    Record("GetAvailableMemory");
    // An unreadable figure becomes 0 rather than an error.
    return HostSystem::MemInfoBytes("MemAvailable").value_or(0);
}

std::int64_t SystemInfo::GetUsedMemory() {
    Record("GetUsedMemory");
    return HostSystem::ResidentBytes();
}

std::int64_t SystemInfo::GetTotalMemory() {
    Record("GetTotalMemory");
    return HostSystem::MemInfoBytes("MemTotal").value_or(0);
}

std::int64_t SystemInfo::GetMaxMemory() {
    Record("GetMaxMemory");
    // The most this process could get: all of the machine's memory.
    return HostSystem::MemInfoBytes("MemTotal").value_or(0);
}

std::int64_t SystemInfo::GetFreeMemory() {
    Record("GetFreeMemory");
    return HostSystem::MemInfoBytes("MemFree").value_or(0);
}

}  // namespace sdk
