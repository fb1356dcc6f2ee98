// The whole headless frame of the app's traffic scene (map 0, the police
// marker, the follow camera, shadows on) at several traffic sizes, and a
// scene of 20 000 static renderers of which about 50 are in view: what the
// engine pays per frame for objects that are not doing anything.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "content/traffic/traffic_scene.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/math/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/renderer.hpp"

namespace {

using namespace engine;

// A loop with the headless app's modules around a scene.
struct HeadlessLoop {
    EngineLoop loop{std::make_unique<DeterministicClock>(1.0 / 60.0)};
    std::unique_ptr<AudioDevice> audio = CreateAudioDevice(true);
    NullRenderer renderer;

    explicit HeadlessLoop(Scene& scene) {
        loop.AddModule(audio.get());
        loop.AddModule(&renderer);
        loop.SetScene(&scene);
    }
    ~HeadlessLoop() {
        loop.SetScene(nullptr);
        loop.RemoveModule(&renderer);
        loop.RemoveModule(audio.get());
    }
};

void BM_HeadlessTrafficFrame(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    Time::Reset();
    Random::InitState(7);
    content::TrafficScene built = content::TrafficScene::Build(static_cast<int>(state.range(0)));
    HeadlessLoop run(*built.World);
    for (int i = 0; i < 120; ++i) run.loop.RunFrame();  // cars near the marker come into detail
    for (auto _ : state) run.loop.RunFrame();
    int cars = built.Demo.World.Manager ? built.Demo.World.Manager->TotalAIVehicles : 0;
    state.counters["cars"] = cars;
    state.counters["visible"] = run.renderer.lastFrameStats().visibleRenderers;
    built.World.reset();
    Scene::SetActive(nullptr);
}

// 20 000 boxes on a 141 x 141 grid 10 m apart; the camera looks down at a
// corner of it from close by, so about 50 of them are in view.
void BM_StaticRenderersFrame(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    Time::Reset();
    const int count = static_cast<int>(state.range(0));
    auto scene = std::make_unique<Scene>("StaticRenderers");
    GameObject* cam = scene->CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 74.0f;
    cam->transform()->SetPosition({-5.0f, 20.0f, -5.0f});
    cam->transform()->LookAt(Vector3{25.0f, 0.0f, 25.0f});
    GameObject* sun = scene->CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>()->shadows = LightShadows::Simple;
    auto mesh = MeshBuilder::Box({2.0f, 2.0f, 2.0f});
    auto material = std::make_shared<Material>(Shader::Find("Standard"));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        GameObject* go = scene->CreateGameObject("Prop");
        go->transform()->SetPosition(
            {static_cast<float>(i % side) * 10.0f, 1.0f, static_cast<float>(i / side) * 10.0f});
        go->AddComponent<MeshFilter>()->mesh = mesh;
        go->AddComponent<MeshRenderer>()->SetMaterial(material);
    }
    scene->Awaken();
    HeadlessLoop run(*scene);
    run.loop.RunFrame();
    for (auto _ : state) run.loop.RunFrame();
    state.counters["visible"] = run.renderer.lastFrameStats().visibleRenderers;
    state.counters["instances"] = run.renderer.lastFrameStats().device.instances;
    scene.reset();
    Scene::SetActive(nullptr);
}

}  // namespace

BENCHMARK(BM_HeadlessTrafficFrame)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);
BENCHMARK(BM_StaticRenderersFrame)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);

BENCHMARK_MAIN();
