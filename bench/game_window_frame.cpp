// The game in a window at 1280x720 with the OpenGL renderer: map 0 in
// traffic after the level-enter sequence, frames per second (drawing
// finished each frame), draw calls and the process's CPU time per frame.
// The one-time keyboard help popup is dismissed with its button first, as a
// player does at once; the second figure keeps it open (its dimmed backdrop
// covers the whole screen).
// Under Xvfb this is Mesa's software renderer; LP_NUM_THREADS sets its
// thread count. Skipped without a display or an OpenGL 3.3 context.
#include <benchmark/benchmark.h>

#include "bench/game_run.hpp"
#include "bench/geometry_census.hpp"
#include "bench/window_frames.hpp"

namespace {

void RunWindowFrame(benchmark::State& state, bool dismissPopup) {
    bench::WindowGame window(state);
    if (!window.run()) return;
    bench::GameRun& run = *window.run();
    run.Build();
    run.Frames(2);
    run.EnterMapZero();
    run.Frames(300);
    if (dismissPopup) bench::ClosePopup(run);
    bench::TimeWindowFrames(state, run);
    state.counters["ingame"] = run.game.Screens->IsIngame() ? 1 : 0;
    state.counters["rss_mb"] = bench::ProcStatusKb("VmRSS") / 1024.0;
    bench::GeometryCensus::Take(*run.game.World).Report(state);
}

void BM_GameWindowFrame(benchmark::State& state) {
    RunWindowFrame(state, true);
}
void BM_GameWindowFrameWithPopup(benchmark::State& state) {
    RunWindowFrame(state, false);
}
BENCHMARK(BM_GameWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(BM_GameWindowFrameWithPopup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
