#pragma once
// Application services with the original engine's names: the data folder,
// identity, opening addresses and the quit request the main loop reads.
#include <functional>
#include <string>

namespace engine {

class Application {
public:
    // The folder for saves and caches, created on first use. Chosen by, in
    // order: SetPersistentDataPath (also --data-dir), $DRIVE_DATA_DIR,
    // $XDG_DATA_HOME/DriveGame, ~/.local/share/DriveGame.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);

    // Package identifier and version text, from the settings "app.identifier"
    // and "app.version".
    static std::string identifier();
    static std::string version();
    static std::string platform() { return "LinuxPlayer"; }
    static constexpr bool isMobilePlatform = false;

    // Opens an http, https or market address in the system browser; market
    // addresses become the store's https page. Anything else is refused:
    // logged, and false.
    static bool OpenURL(const std::string& url);
    // Replaces the desktop opener, which gets the final address (tests record
    // it); an empty function restores the desktop opener.
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    static void Quit();
    static bool IsQuitRequested();
    static void ClearQuitRequest();

    // Frames per second the main loop aims for; -1 leaves it to the platform.
    static inline int targetFrameRate = -1;
    static inline bool runInBackground = false;
    // Kept current by the window backend.
    static inline bool isFocused = true;
};

}  // namespace engine
