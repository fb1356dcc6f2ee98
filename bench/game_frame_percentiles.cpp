// The headless game in traffic frame by frame: map 0 with its 200 cars after
// the level-enter sequence, each frame timed on its own so the median and
// the 99th percentile can be read (the mean hides the slow frames). Also the
// start of the game to its main menu, and the resident memory after both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/game_run.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/traffic/traffic_lane_manager.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_GameFramePercentiles(benchmark::State& state) {
    bench::GameRun run(true);
    run.Build();
    run.Frames(2);
    run.EnterMapZero();
    run.Frames(1200);  // terrain spread and the nearby cars in detail
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        run.loop.RunFrame();
        frames.push_back(Millis(Clock::now() - start));
    }
    state.counters["median_ms"] = bench::Quantile(frames, 0.5);
    state.counters["p99_ms"] = bench::Quantile(frames, 0.99);
    state.counters["cars"] = run.game.Traffic.Manager->TotalAIVehicles;
    state.counters["ingame"] = run.game.Screens->IsIngame() ? 1 : 0;
    state.counters["rss_mb"] = bench::ProcStatusKb("VmRSS") / 1024.0;
}
BENCHMARK(BM_GameFramePercentiles)->Iterations(3000)->Unit(benchmark::kMillisecond);

// From nothing to the main menu on screen: the scene built, its start steps
// and the frames until the menu shows (consent already given, as on every
// start after the first).
void BM_StartToMenu(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        bench::GameRun run(true);
        engine::PlayerPrefs::SetInt(game::AdMob_Manager::PREF_PERSONALISATION, 1);
        run.Build();
        const int frames = run.UntilMenu();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["frames"] = frames;
        state.counters["menu"] =
            run.game.Screens->IsScreenActive(game::ScreenManager::ScreenType::Menu) ? 1 : 0;
    }
    state.counters["peak_rss_mb"] = bench::ProcStatusKb("VmHWM") / 1024.0;
}
BENCHMARK(BM_StartToMenu)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
