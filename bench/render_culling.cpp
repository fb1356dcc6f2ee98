// Culling and visibility bookkeeping per frame with the headless renderer:
// the work the game pays for every renderer even when nothing is drawn.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/app/engine_loop.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/renderer.hpp"

namespace {

using namespace engine;

void BM_CullRenderers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    NullRenderer renderer;
    Scene scene("Bench");
    EngineLoop loop;
    loop.SetScene(&scene);
    loop.AddModule(&renderer);
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->AddComponent<Camera>()->farClipPlane = 500;
    auto mesh = MeshBuilder::Box({2, 1.5f, 4});
    auto material = std::make_shared<Material>(Shader::Find("Standard"));
    // A field of cars around the camera, about half of them in view; each
    // car a parent with a body child, as vehicle models are built.
    for (int i = 0; i < count; ++i) {
        GameObject* car = scene.CreateGameObject("Car");
        float angle = static_cast<float>(i) * 2.39996f;
        float radius = 5.0f + static_cast<float>(i % 97) * 3.0f;
        car->transform()->SetPosition({radius * std::cos(angle), 0, radius * std::sin(angle)});
        GameObject* body = scene.CreateGameObject("Body", car->transform());
        body->AddComponent<MeshFilter>()->mesh = mesh;
        body->AddComponent<MeshRenderer>()->SetMaterial(material);
    }
    scene.Awaken();
    loop.RunFrame();
    for (auto _ : state) loop.RunFrame();
    state.counters["visible"] = renderer.lastFrameStats().visibleRenderers;
    state.SetItemsProcessed(state.iterations() * count);
    loop.RemoveModule(&renderer);
}

}  // namespace

BENCHMARK(BM_CullRenderers)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
