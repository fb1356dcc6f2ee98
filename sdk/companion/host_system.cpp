/*
 * Reads memory, uptime and display facts straight from the system on each call, keeping nothing
 * between calls. A source that cannot be read gives 0, or an empty optional from MemInfoBytes, so
 * failure reaches callers as a value.
 */
#include "sdk/companion/host_system.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/debug.hpp"

namespace sdk {

std::optional<std::int64_t> HostSystem::MemInfoBytes(const std::string& field) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    // The colon makes the name match whole: "Mem" would otherwise also match "MemTotal".
    const std::string prefix = field + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::istringstream values(line.substr(prefix.size()));
        std::int64_t kib = 0;
        // The file counts in units of 1024 bytes, so 2048 becomes 2097152 bytes.
        if (values >> kib) return kib * 1024;
    }
    return std::nullopt;
}

std::int64_t HostSystem::SystemMemorySizeMb() {
    if (auto total = MemInfoBytes("MemTotal")) return *total / (1024 * 1024);
    return 0;
}

std::int64_t HostSystem::HeapAllocatedBytes() {
    const auto allocated = static_cast<std::int64_t>(mallinfo2().uordblks);
    // Another allocator (a sanitizer's) leaves malloc's figures at 0.
    return allocated > 0 ? allocated : ResidentBytes();
}

std::int64_t HostSystem::ResidentBytes() {
    std::ifstream in("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0;
    // statm counts pages, so 1000 resident pages of 4096 bytes are 4096000 bytes.
    return resident * sysconf(_SC_PAGESIZE);
}

std::int64_t HostSystem::MillisecondsSinceBoot() {
    timespec t{};
    if (clock_gettime(CLOCK_BOOTTIME, &t) != 0) return 0;
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool HostSystem::HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (wayland && *wayland);
}

}  // namespace sdk
