#pragma once
// The app's own command-line options (Settings takes --data-dir and --set).
#include <string>

namespace app {

struct AppOptions {
    bool headless = false;   // --headless, or no display
    long long frames = -1;   // --frames N; -1: 600 headless, until quit in a window
    std::string screenshot;  // --screenshot FILE: save the last frame (with --frames)
    // --scene game|traffic|demo: the game, map 0's traffic around a scripted
    // car, or the engine's test world.
    std::string scene = "game";

    // Malformed options are logged and keep their defaults.
    static AppOptions Parse(int argc, char** argv);
};

}  // namespace app
