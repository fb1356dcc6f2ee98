/*
 * Answers the share prompt's package, icon and file address requests from data the desktop app has
 * itself. ForActivity yields a manager bound to the activity's package, whose application info
 * leads to resources and from there to a bitmap. The icon bytes are shared by the whole process
 * and are read and replaced under one mutex.
 */
#include "sdk/share/package_manager.hpp"

#include <filesystem>
#include <mutex>

#include "engine/platform/application.hpp"
#include "engine/platform/settings.hpp"

namespace sdk {
namespace {

struct IconStore {
    std::mutex mutex;
    std::vector<std::uint8_t> png;
};

IconStore& Icon() {
    static IconStore icon;
    return icon;
}

}  // namespace

std::vector<std::uint8_t> Bitmap::CompressPng(int /*quality*/) const {
    return png;
}

void AppResources::SetIcon(std::vector<std::uint8_t> png) {
    std::lock_guard lock(Icon().mutex);
    Icon().png = std::move(png);
}

bool AppResources::HasIcon() {
    std::lock_guard lock(Icon().mutex);
    return !Icon().png.empty();
}

// Density only has to be positive and picks no variant: 160 and 640 return the same bytes. The
// Bitmap gets its own copy while the lock is held, so a later SetIcon doesn't alter it.
Bitmap AppResources::GetBitmapForDensity(int resourceId, int density) const {
    if (resourceId != IconResourceId) {
        throw JavaException("Resources$NotFoundException: resource ID #" + std::to_string(resourceId));
    }
    if (density <= 0) throw JavaException("IllegalArgumentException: density " + std::to_string(density));
    std::lock_guard lock(Icon().mutex);
    if (Icon().png.empty())
        throw JavaException("Resources$NotFoundException: " + packageName + " has no icon");
    return Bitmap(Icon().png);
}

// The package name kept here is the only one GetApplicationInfo will accept.
PackageManager PackageManager::ForActivity(const JavaObject& activity) {
    if (!activity) throw JavaException("NullPointerException: no activity");
    if (!engine::Settings::GetBool(EnabledSetting, true)) {
        throw JavaException("UnsupportedOperationException: no package manager on this device");
    }
    return PackageManager(activity->PackageName);
}

ApplicationInfo PackageManager::GetApplicationInfo(const std::string& packageName, int /*flags*/) const {
    if (packageName != ownPackage)
        throw JavaException("PackageManager$NameNotFoundException: " + packageName);
    return ApplicationInfo{packageName, AppResources::IconResourceId};
}

AppResources PackageManager::GetResourcesForApplication(const ApplicationInfo& info) const {
    return AppResources(info.PackageName);
}

std::string FileProvider::GetUriForFile(const JavaObject& context, const std::string& authority,
                                        const std::string& path) {
    if (!context) throw JavaException("NullPointerException: no context");
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path root = fs::weakly_canonical(engine::Application::persistentDataPath(), error);
    const fs::path file = fs::weakly_canonical(path, error);
    if (error || file.parent_path() != root) {
        throw JavaException("IllegalArgumentException: Failed to find configured root that contains " + path);
    }
    return "content://" + authority + "/" + file.filename().string();
}

}  // namespace sdk
