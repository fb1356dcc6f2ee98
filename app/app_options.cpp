/*
 * Turns argv into an AppOptions, or into an exit status for the caller to return. CLI11 checks
 * each value and stores it through a reference while it parses. What depends on several options
 * waits until the parse has succeeded: the switch to autopilot and the splitting of the --set
 * pairs. After help, version or an error the function returns before those steps, so a caller has
 * to look at exitCode before it uses the options.
 */
#include "app/app_options.hpp"

#include <CLI/CLI.hpp>
#include <ostream>

namespace app {
namespace {

constexpr int UsageError = 2;

// "key=value" with a non-empty key; the value may be empty or hold '='.
// The message leaves the text out: values may be secrets.
std::string CheckSetting(const std::string& pair) {
    const std::size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) return "needs key=value";
    return {};
}

// A value that looks like an option is another option left without its
// folder ("--data-dir --headless"); "./-name" names such a folder.
std::string FolderProblem(const std::string& dir) {
    // Tested first, because front() on an empty string is undefined.
    if (dir.empty()) return "needs a folder";
    if (dir.front() == '-')
        return "needs a folder, not an option (write ./" + dir + " for a folder of that name)";
    return {};
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    ParsedCommandLine parsed;
    // CLI11 keeps references to these fields, so parsed has to stay in place until the parse is
    // over.
    AppOptions& o = parsed.options;
    std::vector<std::string> settings;

    CLI::App cli{
        "DriveGame: free-roam driving with traffic. Opens a window when a display is present, "
        "otherwise runs the headless autopilot and prints a report.",
        "drivegame"};
    cli.set_version_flag("--version", std::string("drivegame ") + DRIVE_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window, with the autopilot");
    // Zero and negative counts are refused, which leaves the default -1 as a sure sign that
    // --frames was not given.
    cli.add_option("--frames", o.frames, "Run N frames, then quit (default: 600 headless)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG (with --frames)")
        ->type_name("FILE")
        ->check(CLI::Validator([](std::string& v) { return v.empty() ? "needs a file name" : ""; }, "",
                               "NonEmpty"));
    cli.add_option("--scene", o.scene,
                   "game: the game; traffic: map 0's traffic around a scripted car; demo: the engine's "
                   "test world")
        ->type_name("NAME")
        ->check(CLI::IsMember({"game", "traffic", "demo"}))
        ->capture_default_str();
    cli.add_option("--data-dir", o.dataDir, "Folder for settings.json, preferences, logs and saves")
        ->type_name("DIR")
        ->check(CLI::Validator([](std::string& v) { return FolderProblem(v); }, "", "Folder"));
    // A vector option would otherwise take the words after its first value as well. With extra
    // arguments off, "--set a=1 b=2" is refused at b=2, and a second setting needs its own --set.
    cli.add_option("--set", settings, "Override one setting (repeatable; see docs/settings.md)")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false)
        ->check(CLI::Validator([](std::string& v) { return CheckSetting(v); }, "", "KeyValue"));
    cli.add_flag("--autopilot", o.autopilot,
                 "The game plays itself and prints a JSON report (in a window: a demo)");
    cli.add_option("--minutes", o.minutes, "Simulated minutes the autopilot drives (default 10)")
        ->type_name("N")
        ->check(CLI::Range(0.05, 1000.0));
    cli.add_option("--seed", o.seed, "Seed of the game's and the autopilot's random choices (default 1)")
        ->type_name("S");
    auto fileName =
        CLI::Validator([](std::string& v) { return v.empty() ? "needs a file name" : ""; }, "", "NonEmpty");
    cli.add_option("--record", o.record, "Write the autopilot's per-frame input and seed to FILE")
        ->type_name("FILE")
        ->check(fileName);
    // Only the file's presence is tested here; AutopilotRun::Prepare reads it later and can still
    // fail.
    cli.add_option("--replay", o.replay, "Play a recorded autopilot run back (its seed and minutes)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile);
    cli.add_option("--report-map", o.reportMap, "After the autopilot: a PNG of the roads and the route")
        ->type_name("FILE.png")
        ->check(fileName);
    cli.add_flag("--quit-at-menu", o.quitAtMenu,
                 "Quit once the main menu is on screen, saying how long that took from the process's start");
    cli.failure_message(CLI::FailureMessage::help);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the text and returns CLI11's own number, for instance 105 for a failed
        // check; everything but success becomes 2.
        const int shown = cli.exit(e, out, err);
        parsed.exitCode = shown == static_cast<int>(CLI::ExitCodes::Success) ? 0 : UsageError;
        return parsed;
    }
    if (!o.replay.empty() || !o.record.empty() || !o.reportMap.empty()) o.autopilot = true;
    for (const std::string& pair : settings) {
        const std::size_t eq = pair.find('=');
        // The first '=' splits, so "mode=a=b" gives the key "mode" and the value "a=b".
        // CheckSetting has made sure that there is an '=', so eq + 1 is at most the length and
        // substr cannot throw.
        o.settings.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    }
    return parsed;
}

}  // namespace app
