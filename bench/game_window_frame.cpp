// The game in a window at 1280x720 with the OpenGL renderer: map 0 in
// traffic after the level-enter sequence, frames per second (drawing
// finished each frame) and draw calls per frame. Under Xvfb this is Mesa's
// software renderer; LP_NUM_THREADS sets its thread count. Skipped without
// a display or an OpenGL 3.3 context.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "bench/game_run.hpp"
#include "engine/render/gl/hidden_gl_context.hpp"

namespace {

void BM_GameWindowFrame(benchmark::State& state) {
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
    glFinish();
    for (auto _ : state) {
        run.loop.RunFrame();
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = run.renderer->lastFrameStats().device.drawCalls;
    state.counters["ingame"] = run.game.Screens->IsIngame() ? 1 : 0;
    state.counters["rss_mb"] = bench::ProcStatusKb("VmRSS") / 1024.0;
}
BENCHMARK(BM_GameWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
