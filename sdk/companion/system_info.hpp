#pragma once
// com.zelkin.zelkincore.SystemInfo for the desktop: the display's density
// (kept current by the window backend) and memory and uptime figures from
// the operating system. Memory figures are in bytes.
#include <cstdint>

#include "sdk/companion/companion_library.hpp"

namespace sdk {

class SystemInfo {
public:
    static int GetDensity(const JavaObject& context);
    static float GetXDPI(const JavaObject& context);
    static float GetYDPI(const JavaObject& context);
    static std::int64_t GetMillisecondsSinceBoot();
    static std::int64_t GetAvailableMemory();
    static std::int64_t GetUsedMemory();
    static std::int64_t GetTotalMemory();
    static std::int64_t GetMaxMemory();
    static std::int64_t GetFreeMemory();
};

}  // namespace sdk
