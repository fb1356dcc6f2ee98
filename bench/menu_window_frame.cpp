// The main menu in a window at 1280x720 with the OpenGL renderer, as a
// player sees it on every start after the first (consent given): frames per
// second (drawing finished each frame), draw calls, the process's CPU time
// per frame and the geometry drawn, by kind, in the main view and the
// shadow casters. Tier 2 and tier 0.
// Under Xvfb this is Mesa's software renderer; LP_NUM_THREADS sets its
// thread count. Skipped without a display or an OpenGL 3.3 context.
#include <benchmark/benchmark.h>

#include "bench/game_run.hpp"
#include "bench/geometry_census.hpp"
#include "bench/window_frames.hpp"
#include "engine/render/graphics.hpp"
#include "game/ads/admob_manager.hpp"

namespace {

void BM_MenuWindowFrame(benchmark::State& state) {
    bench::WindowGame window(state);
    if (!window.run()) return;
    bench::GameRun& run = *window.run();
    engine::Graphics::SetActiveTier(static_cast<int>(state.range(0)));
    engine::PlayerPrefs::SetInt(game::AdMob_Manager::PREF_PERSONALISATION, 1);
    run.Build();
    run.UntilMenu();
    run.Frames(60);
    // The keyboard help popup opens over the menu once; a player closes it at once.
    bench::ClosePopup(run);
    bench::TimeWindowFrames(state, run);
    state.counters["menu"] = run.game.Screens->IsScreenActive(game::ScreenManager::ScreenType::Menu) ? 1 : 0;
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
