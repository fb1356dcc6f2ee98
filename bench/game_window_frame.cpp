// The game in a window at 1280x720 with the OpenGL renderer: map 0 in
// traffic after the level-enter sequence, frames per second (drawing
// finished each frame), draw calls and the process's CPU time per frame.
// The one-time keyboard help popup is dismissed with its button first, as a
// player does at once; the second figure keeps it open (its dimmed backdrop
// covers the whole screen).
// Under Xvfb this is Mesa's software renderer; LP_NUM_THREADS sets its
// thread count. Skipped without a display or an OpenGL 3.3 context.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>

#include "bench/game_run.hpp"
#include "bench/geometry_census.hpp"
#include "engine/render/gl/hidden_gl_context.hpp"
#include "game/ui/message_popup_manager.hpp"

namespace {

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void RunWindowFrame(benchmark::State& state, bool dismissPopup) {
    engine::HiddenGlContext gl;
    if (!gl.ok()) {
        state.SkipWithError(gl.reason().c_str());
        return;
    }
    bench::GameRun run(false, 1280, 720);
    if (run.renderer->isHeadless()) {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    run.Build();
    run.Frames(2);
    run.EnterMapZero();
    run.Frames(300);
    game::MessagePopupManager* popup = game::MessagePopupManager::Instance;
    if (dismissPopup && popup && popup->IsOpen()) {
        popup->OnYesClick();
        run.Frames(2);
    }
    glFinish();
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        run.loop.RunFrame();
        glFinish();
    }
    // Every thread's time, the renderer's workers too: steadier than the
    // frame rate on a loaded machine.
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = run.renderer->lastFrameStats().device.drawCalls;
    state.counters["ingame"] = run.game.Screens->IsIngame() ? 1 : 0;
    state.counters["rss_mb"] = bench::ProcStatusKb("VmRSS") / 1024.0;
    state.counters["popup"] = popup && popup->IsOpen() ? 1 : 0;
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
