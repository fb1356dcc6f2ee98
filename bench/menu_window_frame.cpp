// The main menu in a window at 1280x720 with the OpenGL renderer, as a
// player sees it on every start after the first (consent given): frames per
// second (drawing finished each frame), draw calls, the process's CPU time
// per frame and the geometry drawn, by kind, in the main view and the
// shadow casters. Tier 2 and tier 0.
// Under Xvfb this is Mesa's software renderer; LP_NUM_THREADS sets its
// thread count. Skipped without a display or an OpenGL 3.3 context.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>

#include "bench/game_run.hpp"
#include "bench/geometry_census.hpp"
#include "engine/render/gl/hidden_gl_context.hpp"
#include "engine/render/graphics.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/ui/message_popup_manager.hpp"

namespace {

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_MenuWindowFrame(benchmark::State& state) {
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
    engine::Graphics::SetActiveTier(static_cast<int>(state.range(0)));
    engine::PlayerPrefs::SetInt(game::AdMob_Manager::PREF_PERSONALISATION, 1);
    run.Build();
    run.UntilMenu();
    run.Frames(60);
    // The keyboard help popup opens over the menu once; a player closes it at once.
    game::MessagePopupManager* popup = game::MessagePopupManager::Instance;
    if (popup && popup->IsOpen()) {
        popup->OnYesClick();
        run.Frames(2);
    }
    glFinish();
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        run.loop.RunFrame();
        glFinish();
    }
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = run.renderer->lastFrameStats().device.drawCalls;
    state.counters["menu"] = run.game.Screens->IsScreenActive(game::ScreenManager::ScreenType::Menu) ? 1 : 0;
    state.counters["popup"] = popup && popup->IsOpen() ? 1 : 0;
    bench::GeometryCensus::Take(*run.game.World).Report(state);
    // The overlay's pixels in screens' worth: its blended layers.
    double area = 0;
    for (const auto& q : run.renderer->lastOverlay().Quads()) area += q.Area();
    state.counters["overlay_screens"] = area / (1280.0 * 720.0);
    engine::Graphics::SetActiveTier(engine::Graphics::HighestTier);
}
BENCHMARK(BM_MenuWindowFrame)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
