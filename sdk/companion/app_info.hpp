#pragma once
// com.zelkin.zelkincore.AppInfo for the desktop. Installed packages come
// from the setting "companion.installed_packages" (comma-separated) plus
// this app; the install time and the run count are kept in
// "companion_app_info.json" in the data folder.
#include <cstdint>
#include <string>

#include "sdk/companion/companion_library.hpp"

namespace sdk {

class AppInfo {
public:
    static constexpr const char* InstalledPackagesSetting = "companion.installed_packages";
    static constexpr const char* StateFile = "companion_app_info.json";

    // Every installed package whose name contains the search text, each
    // followed by ","; empty when none does.
    static std::string GetPackageList(const JavaObject& context, const std::string& searchString);
    static std::string GetSelfPackageName(const JavaObject& context);
    // Milliseconds since 1970 when the app first ran on this machine.
    static std::int64_t GetInstallTimestamp(const JavaObject& context);
    // 1 on the first run, counting up by one each run.
    static int GetRunId(const JavaObject& context);

    // Forgets the figures read for this run (tests, a new data folder).
    static void Reset();
};

}  // namespace sdk
