#pragma once
// Facts about this machine and process from the operating system.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

class HostSystem {
public:
    // Physical memory in megabytes (0 when unknown).
    static std::int64_t SystemMemorySizeMb();
    // A /proc/meminfo figure ("MemAvailable", "MemFree", ...) in bytes.
    static std::optional<std::int64_t> MemInfoBytes(const std::string& field);
    // Bytes this process has allocated on its heap now (resident memory
    // when the allocator keeps no figures).
    static std::int64_t HeapAllocatedBytes();
    // Resident memory of this process in bytes.
    static std::int64_t ResidentBytes();
    // Milliseconds since the machine booted, sleep included.
    static std::int64_t MillisecondsSinceBoot();

    static bool HasDisplay();
};

}  // namespace sdk
