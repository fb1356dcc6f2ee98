// Traffic on map 0 around one monitored marker driving the ring road at
// 30 m/s: the frame work (driving, blocking, level of detail, road
// alignment and its rays), the physics-step kinematic moves, and the level
// fill. The physics world's own step is not part of either figure. Map 0
// holds under 2 000 cars, so how the frame work grows with the cars is
// measured on a larger grid of avenues as well.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/traffic/scripted_player_marker.hpp"
#include "content/traffic/traffic_maps.hpp"
#include "content/traffic/traffic_world.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/math/random.hpp"

using namespace engine;

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;

// Avenues (two lanes each way) on a square grid, Side x Side nodes Spacing
// apart: about 190 km of lane, room for well over 10 000 cars.
constexpr int GridSide = 12;
constexpr float GridSpacing = 200.0f;
constexpr float GridHalf = 0.5f * GridSpacing * (GridSide - 1);

content::RoadGraph AvenueGrid() {
    content::RoadGraph g;
    for (int z = 0; z < GridSide; ++z)
        for (int x = 0; x < GridSide; ++x)
            g.AddNode({x * GridSpacing - GridHalf, 0.0f, z * GridSpacing - GridHalf});
    for (int z = 0; z < GridSide; ++z)
        for (int x = 0; x < GridSide; ++x) {
            int n = z * GridSide + x;
            if (x + 1 < GridSide) g.AddEdge(n, n + 1, 2);
            if (z + 1 < GridSide) g.AddEdge(n, n + GridSide, 2);
        }
    return g;
}

// The grid's outer avenue as a closed path.
std::vector<Vector3> GridEdgePath() {
    return {{-GridHalf, 0.0f, -GridHalf},
            {GridHalf, 0.0f, -GridHalf},
            {GridHalf, 0.0f, GridHalf},
            {-GridHalf, 0.0f, GridHalf}};
}

struct TrafficRun {
    std::unique_ptr<Scene> scene;
    content::TrafficWorld world;
    content::ScriptedPlayerMarker* marker = nullptr;
    int cars = 0;
    float pendingPhysics = 0.0f;

    explicit TrafficRun(int target, bool grid = false) {
        Debug::SetEchoToStderr(false);
        Time::Reset();
        Random::InitState(11);
        scene = std::make_unique<Scene>("TrafficBench");
        Scene::SetActive(scene.get());
        scene->Awaken();
        world = grid ? content::TrafficWorld::Add(*scene, {AvenueGrid(), content::TrafficMaps::Map1()})
                     : content::TrafficWorld::Add(*scene);
        world.Manager->SetActiveMap(0);
        cars = content::TrafficWorld::Fill(*world.Manager, target, target * 50);
        GameObject* m = scene->CreateGameObject("Marker");
        marker = m->AddComponent<content::ScriptedPlayerMarker>();
        marker->Path = grid ? GridEdgePath() : content::TrafficMaps::RingPath();
        marker->Place();
        world.Manager->AddMonitoredTransform(m->transform());
        // Settle: let the cars near the marker come into detail.
        for (int i = 0; i < 120; ++i) {
            Advance();
            world.Manager->Update();
        }
    }
    ~TrafficRun() { Scene::SetActive(nullptr); }

    // Moves the marker one frame on and runs the physics steps that fall in it.
    void Advance() {
        TimeState& t = Time::Mutable();
        t.deltaTime = t.unscaledDeltaTime = FrameSeconds;
        t.time += FrameSeconds;
        ++t.frameCount;
        marker->Distance += marker->Speed * FrameSeconds;
        marker->Place();
        for (pendingPhysics += FrameSeconds; pendingPhysics >= Time::fixedDeltaTime();
             pendingPhysics -= Time::fixedDeltaTime())
            Step();
    }
    void Step() {
        TimeState& t = Time::Mutable();
        t.inFixedStep = true;
        world.Manager->FixedUpdate();
        t.inFixedStep = false;
        scene->StepSystems(Time::fixedDeltaTime());
    }
};

void Report(benchmark::State& state, int cars) {
    state.counters["cars"] = static_cast<double>(cars);
    state.counters["per_car"] =
        benchmark::Counter(static_cast<double>(cars) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunFrames(benchmark::State& state, TrafficRun& run) {
    for (auto _ : state) {
        state.PauseTiming();
        run.Advance();
        state.ResumeTiming();
        run.world.Manager->Update();
    }
    Report(state, run.cars);
    state.counters["rays_per_frame_budget"] = run.world.Manager->MaxRaycastsPerFrame;
}

void BM_TrafficFrame(benchmark::State& state) {
    TrafficRun run(static_cast<int>(state.range(0)));
    RunFrames(state, run);
}

void BM_TrafficFrameGrid(benchmark::State& state) {
    TrafficRun run(static_cast<int>(state.range(0)), true);
    RunFrames(state, run);
}

void BM_TrafficKinematicMoves(benchmark::State& state) {
    TrafficRun run(static_cast<int>(state.range(0)));
    TimeState& t = Time::Mutable();
    for (auto _ : state) {
        state.PauseTiming();
        run.Advance();
        run.world.Manager->Update();
        t.inFixedStep = true;
        state.ResumeTiming();
        run.world.Manager->FixedUpdate();
        state.PauseTiming();
        t.inFixedStep = false;
        run.scene->StepSystems(Time::fixedDeltaTime());
        state.ResumeTiming();
    }
    Report(state, run.cars);
}

void BM_TrafficFill200(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>("TrafficFill");
        Scene::SetActive(scene.get());
        scene->Awaken();
        content::TrafficWorld world = content::TrafficWorld::Add(*scene);
        world.Manager->SetActiveMap(0);
        Random::InitState(static_cast<std::uint32_t>(state.iterations() + 1));
        state.ResumeTiming();
        int cars = content::TrafficWorld::Fill(*world.Manager, 200);
        benchmark::DoNotOptimize(cars);
        state.PauseTiming();
        Scene::SetActive(nullptr);
        scene.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_TrafficFrame)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);
BENCHMARK(BM_TrafficFrameGrid)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);
BENCHMARK(BM_TrafficKinematicMoves)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.3);
BENCHMARK(BM_TrafficFill200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
