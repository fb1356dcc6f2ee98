#pragma once
// The app's command line, parsed with CLI11. Unknown options and bad values
// are refused with the usage on stderr and exit status 2.
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct AppOptions {
    bool headless = false;   // --headless, or no display
    long long frames = -1;   // --frames N; -1: 600 headless, until quit in a window
    std::string screenshot;  // --screenshot FILE: save the last frame (with --frames)
    // --scene game|traffic|demo: the game, map 0's traffic around a scripted
    // car, or the engine's test world.
    std::string scene = "game";
    std::string dataDir;  // --data-dir DIR; empty: the default data folder
    // --autopilot: the game plays itself (headless, or as a demo in a window);
    // also the headless game scene's default when --frames is not given.
    bool autopilot = false;
    double minutes = 10.0;    // --minutes N: simulated minutes the autopilot drives
    unsigned int seed = 1;    // --seed S: the game's random source and the autopilot's
    std::string record;       // --record FILE: write the autopilot's per-frame input
    std::string replay;       // --replay FILE: play a recording back instead of deciding
    std::string reportMap;    // --report-map FILE.png: the roads, the route and its events
    bool quitAtMenu = false;  // --quit-at-menu: quit once the main menu is on screen (start-up timing)
    // --set key=value, in command-line order; applied over settings.json.
    std::vector<std::pair<std::string, std::string>> settings;
};

// The options, or the status to exit with at once (0 after --help or
// --version, 2 after an error); the text is already written.
struct ParsedCommandLine {
    AppOptions options;
    std::optional<int> exitCode;
};

// --help and --version write to `out`, errors and the usage to `err`.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace app
