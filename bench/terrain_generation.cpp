// Terrain of both maps around their road networks: generated at once, and
// spread over frames (the longest slice any frame spends on it), plus the
// engine's frame with the height fields entering physics.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/traffic/traffic_maps.hpp"
#include "content/traffic/traffic_world.hpp"
#include "content/world/world_terrain.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct TerrainRun {
    std::unique_ptr<Scene> scene;
    std::unique_ptr<EngineLoop> loop;
    content::TrafficWorld traffic;
    content::WorldTerrain terrain;

    explicit TerrainRun(int maps) {
        Debug::SetEchoToStderr(false);
        Time::Reset();
        scene = std::make_unique<Scene>("TerrainBench");
        loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(1.0 / 60.0));
        loop->SetScene(scene.get());
        scene->Awaken();
        traffic = content::TrafficWorld::Add(*scene, false);
        std::vector<content::WorldTerrain::MapInput> inputs;
        content::RoadGraph graphs[2] = {content::TrafficMaps::Map0(), content::TrafficMaps::Map1()};
        Vector3 centres[2] = {Vector3::zero(), content::TrafficMaps::Map1Origin};
        for (int m = 0; m < maps; ++m)
            inputs.push_back({&traffic.Manager->TrafficData[std::size_t(m)],
                              graphs[m],
                              centres[m],
                              {},
                              m == 0 ? std::optional(content::TrafficMaps::LakeSite) : std::nullopt});
        terrain = content::WorldTerrain::Add(*scene, inputs, true);
        terrain.Loader->generateOnStart = false;
        loop->RunFrame();  // the loader's start: the layer, no generation
    }
};

// Map 0 at once: heights, paint, meshes and collider data of all its tiles.
void BM_Map0AtOnce(benchmark::State& state) {
    TerrainRun run(1);
    double physicsMs = 0.0;
    for (auto _ : state) {
        run.terrain.Generator->Generate(true, 6);
        state.PauseTiming();
        auto t0 = Clock::now();
        run.loop->RunFrame();  // the height fields enter the physics world here
        physicsMs = Ms(Clock::now() - t0);
        state.ResumeTiming();
    }
    state.counters["tiles"] = run.terrain.Generator->TilesDone();
    state.counters["next_frame_ms"] = physicsMs;
}
BENCHMARK(BM_Map0AtOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

// Map 0 spread over frames: the longest slice the generator took, and the
// longest whole frame (which also holds the physics world building the
// height fields flushed the frame before).
void BM_Map0Spread(benchmark::State& state) {
    TerrainRun run(1);
    double longestFrame = 0.0;
    int frames = 0, overBudget = 0;
    for (auto _ : state) {
        run.terrain.Generator->Generate(false, 6);
        frames = 0;
        while (run.terrain.Generator->IsGenerating()) {
            auto t0 = Clock::now();
            run.loop->RunFrame();
            double ms = Ms(Clock::now() - t0);
            if (ms > 4.0) ++overBudget;
            longestFrame = std::max(longestFrame, ms);
            ++frames;
        }
    }
    state.counters["frames"] = frames;
    state.counters["longest_slice_ms"] = run.terrain.Generator->LongestSliceMilliseconds();
    state.counters["longest_frame_ms"] = longestFrame;
    state.counters["frames_over_4ms"] = overBudget;
}
BENCHMARK(BM_Map0Spread)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
