// From the start of the game's process to its main menu on screen, as a
// player waits for it: the game binary is started as a player starts it (a
// window where a display is set, else headless), consent already given as on
// every start after the first, and the clock stops when the game says the
// frame with the menu was shown. One untimed start first, so the files and
// the GL driver's shader cache are warm; the median of five starts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/player_prefs.hpp"
#include "game/ads/admob_manager.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    bool ok = false;
    double seconds = 0.0;
    bool window = false;
};

// Starts the game, waits for its "menu drawn" line, then for its exit (not timed).
Start StartGame(const std::string& dataDir) {
    Start result;
    int out[2];
    if (pipe(out) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<std::string> args = {DRIVE_GAME_BINARY, "--scene",    "game",
                                     "--quit-at-menu",  "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, DRIVE_GAME_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    std::string text;
    char buffer[4096];
    bool seen = false;
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, std::size_t(n));
        if (!seen && text.find("menu drawn") != std::string::npos) {
            seen = true;
            result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ok = seen && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.window = text.find("menu drawn (window)") != std::string::npos;
    return result;
}

void BM_ProcessStartToMenu(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "drive-start-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string data = pattern;
    engine::PlayerPrefs::Open(data + "/prefs.sqlite");
    engine::PlayerPrefs::SetInt(game::AdMob_Manager::PREF_PERSONALISATION, 1);
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Close();
    static const bool warm = StartGame(data).ok;
    for (auto _ : state) {
        Start run = warm ? StartGame(data) : Start{};
        if (!run.ok) {
            state.SkipWithError("the game did not report its menu");
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["window"] = run.window ? 1 : 0;
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}
BENCHMARK(BM_ProcessStartToMenu)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
