#pragma once
// The app's own command-line options (Settings takes --data-dir and --set).
#include <string>

namespace app {

struct AppOptions {
    bool headless = false;          // --headless, or no display
    long long frames = -1;          // --frames N; -1: 600 headless, until quit in a window
    std::string screenshot;         // --screenshot FILE: save the last frame (with --frames)
    std::string scene = "traffic";  // --scene traffic|demo: map 0's traffic, or the engine's test world

    // Malformed options are logged and keep their defaults.
    static AppOptions Parse(int argc, char** argv);
};

}  // namespace app
