/*
 * Keeps process-wide state in one object: the data folder, the handler for web addresses and the
 * quit flag. The folder is worked out anew on each request, and creation is attempted only when
 * the result differs from the last one handled. Addresses must pass the character and scheme
 * checks before they reach the installed opener or the desktop. A mutex guards the strings and the
 * opener; the quit flag is atomic and needs no lock.
 */
#include "engine/platform/application.hpp"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/debug.hpp"
#include "engine/platform/desktop_url_opener.hpp"
#include "engine/platform/settings.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderName = "DriveGame";

struct AppState {
    std::mutex mutex;
    std::string dataPathOverride;
    // The data folder last made sure of (or found impossible), so it is
    // created, or reported, once.
    std::string checkedPath;
    std::function<void(const std::string&)> urlOpener;
    std::atomic<bool> quitRequested{false};
};

// A local static is built on the first call, safely across threads, so it works however early that
// call comes.
AppState& State() {
    static AppState state;
    return state;
}

// getenv returns null for an unset name, which std::string must not receive. Callers see unset and
// empty as the same.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Falls back to the account database when HOME is unset or empty; an empty result means neither
// gave a folder.
std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// Absolute, without "." or ".." parts or a trailing slash.
std::string Normalised(const std::string& path) {
    fs::path normal = fs::absolute(path).lexically_normal();
    // A trailing slash shows as a missing file name, so /data/game/ becomes /data/game. The root
    // also lacks one but is left alone.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal.string();
}

// The first match wins, from the override down to the working folder. The caller must hold the
// mutex, since the override is read here.
std::string ResolveDataPath(const AppState& s) {
    if (!s.dataPathOverride.empty()) return s.dataPathOverride;
    std::string fromEnv = Env("DRIVE_DATA_DIR");
    if (!fromEnv.empty()) return Normalised(fromEnv);
    // The XDG rules ignore a relative data home.
    std::string dataHome = Env("XDG_DATA_HOME");
    if (!dataHome.empty() && fs::path(dataHome).is_absolute()) return dataHome + "/" + kFolderName;
    std::string home = HomeFolder();
    if (!home.empty()) return home + "/.local/share/" + kFolderName;
    Debug::LogWarning("Application: no home folder, keeping data in the working folder");
    return fs::absolute(kFolderName).string();
}

std::string Lower(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// market://details?id=x and the like become the matching store web page.
std::string MarketToStorePage(const std::string& rest) {
    // Searches sit directly under the store path, while other pages go below apps/: details?id=x
    // becomes apps/details?id=x.
    const std::string store = "https://play.google.com/store/";
    return rest.starts_with("search") ? store + rest : store + "apps/" + rest;
}

}  // namespace

std::string Application::persistentDataPath() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    std::string path = ResolveDataPath(s);
    if (path != s.checkedPath) {
        std::error_code ec;
        fs::create_directories(path, ec);
        // A failure is only logged; the path is still returned, so callers must expect that the
        // folder may not exist.
        if (ec) Debug::LogError("Application: cannot create the data folder " + path + ": " + ec.message());
        s.checkedPath = path;
    }
    return path;
}

void Application::SetPersistentDataPath(const std::string& path) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    // An empty path removes the override and brings the environment and home folder rules back.
    s.dataPathOverride = path.empty() ? "" : Normalised(path);
}

std::string Application::identifier() {
    return Settings::GetString("app.identifier", "com.zelkin.drivegame");
}

std::string Application::version() {
    return Settings::GetString("app.version", "1.0.0");
}

bool Application::OpenURL(const std::string& url) {
    // Reading bytes as unsigned lets those from 0x80 up pass, so UTF-8 text is not mistaken for
    // control characters.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) {
            Debug::LogError("Application.OpenURL: refused an address with control characters");
            return false;
        }
    }
    std::size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? "" : Lower(url.substr(0, colon));
    bool hasBody = colon != std::string::npos && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
    if (!hasBody || (scheme != "http" && scheme != "https" && scheme != "market")) {
        // Cutting the scheme to 16 characters keeps a long malformed address from filling the log.
        Debug::LogError("Application.OpenURL: refused an address with scheme '" + scheme.substr(0, 16) +
                        "'; only http, https and market are opened");
        return false;
    }
    std::string address = scheme == "market" ? MarketToStorePage(url.substr(colon + 3)) : url;

    // The opener is copied under the lock and called outside it. The mutex is not recursive, so an
    // opener that called SetUrlOpener would otherwise deadlock.
    std::function<void(const std::string&)> opener;
    {
        AppState& s = State();
        std::lock_guard lock(s.mutex);
        opener = s.urlOpener;
    }
    if (opener) {
        opener(address);
        // The opener returns nothing, so handing the address over counts as success.
        return true;
    }
    return DesktopUrlOpener::Open(address);
}

// An empty function removes the handler, and OpenURL goes back to the desktop.
void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.urlOpener = std::move(opener);
}

// Only raises the flag; whoever polls IsQuitRequested has to act on it.
void Application::Quit() {
    State().quitRequested = true;
}
bool Application::IsQuitRequested() {
    return State().quitRequested;
}
void Application::ClearQuitRequest() {
    State().quitRequested = false;
}

}  // namespace engine
