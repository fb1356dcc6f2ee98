#pragma once
// The parts of Android's package manager, resources and file provider the
// share prompt uses, for the desktop. Failures throw JavaException, as the
// Java calls they stand for do; callers catch them where they call.
// The setting "share.enabled" (default true) makes the package manager
// unavailable, as on a device without these services.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/companion/companion_library.hpp"

namespace sdk {

class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ApplicationInfo {
    std::string PackageName;
    int icon = 0;  // resource id of the launcher icon
};

// A decoded picture; here it keeps the PNG it came from.
class Bitmap {
public:
    explicit Bitmap(std::vector<std::uint8_t> png) : png(std::move(png)) {}
    // PNG is lossless: the quality is accepted and changes nothing.
    std::vector<std::uint8_t> CompressPng(int quality) const;

private:
    std::vector<std::uint8_t> png;
};

class AppResources {
public:
    static constexpr int IconResourceId = 0x7f0d0001;

    explicit AppResources(std::string packageName) : packageName(std::move(packageName)) {}
    // The drawable's bitmap at this density (dots per inch).
    Bitmap GetBitmapForDensity(int resourceId, int density) const;

    // The app's launcher icon, a PNG, registered by the app at start.
    static void SetIcon(std::vector<std::uint8_t> png);
    static bool HasIcon();

private:
    std::string packageName;
};

class PackageManager {
public:
    static constexpr const char* EnabledSetting = "share.enabled";

    static PackageManager ForActivity(const JavaObject& activity);
    // This app only: the desktop has no other installed packages.
    ApplicationInfo GetApplicationInfo(const std::string& packageName, int flags) const;
    AppResources GetResourcesForApplication(const ApplicationInfo& info) const;

private:
    explicit PackageManager(std::string ownPackage) : ownPackage(std::move(ownPackage)) {}
    std::string ownPackage;
};

class FileProvider {
public:
    // content://<authority>/<file name> for a file in the data folder; a
    // file anywhere else is refused, as the provider only exposes that folder.
    static std::string GetUriForFile(const JavaObject& context, const std::string& authority,
                                     const std::string& path);
};

}  // namespace sdk
