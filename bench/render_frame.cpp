// Frames per second of the OpenGL renderer at 1280x720: 1000 instanced boxes
// and 300 individual meshes, with and without shadows. Run it under
// `LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a` to measure Mesa's software renderer.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "engine/app/engine_loop.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gl/hidden_gl_context.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/renderer.hpp"

namespace {

using namespace engine;

// Queues the instanced boxes every frame, as traffic or props would.
class InstancedBoxes : public Component {
public:
    std::shared_ptr<Mesh> mesh = MeshBuilder::Box({1, 1, 2});
    std::shared_ptr<Material> material = std::make_shared<Material>(Shader::Find("Standard"));
    std::vector<Matrix4x4> matrices;
    // Fills the matrices once, and Update submits the same list each frame. The grid has 40
    // columns and 25 rows: box 41 is at x = -47.5, z = 9, turned by 41 * 7 = 287 degrees.
    void Awake() override {
        material->SetColor(Color(0.8f, 0.3f, 0.2f));
        for (int i = 0; i < 1000; ++i) {
            Vector3 p{static_cast<float>(i % 40) * 2.5f - 50.0f, 0.5f,
                      static_cast<float>(i / 40) * 4.0f + 5.0f};
            matrices.push_back(
                Matrix4x4::TRS(p, Quaternion::Euler(0, static_cast<float>(i * 7 % 360), 0), Vector3::one()));
        }
    }
    void Update() override { Graphics::DrawMeshInstanced(mesh, material, matrices); }
};

// parts is a bit mask: 1 adds the 300 separate props, 2 the instanced boxes, 3 both, and 0 leaves
// only the ground. Awaken comes last so that it covers all the objects created here.
void BuildScene(Scene& scene, bool shadows, int parts = 3) {
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 25, -25});
    cam->transform()->LookAt(Vector3{0, 0, 40});
    cam->AddComponent<Camera>()->farClipPlane = 400;
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>()->shadows = shadows ? LightShadows::Simple : LightShadows::None;

    auto standard = Shader::Find("Standard");
    GameObject* ground = scene.CreateGameObject("Ground");
    ground->AddComponent<MeshFilter>()->mesh = MeshBuilder::Plane(200, 200, 8);
    auto* groundRenderer = ground->AddComponent<MeshRenderer>();
    groundRenderer->SetMaterial(std::make_shared<Material>(standard));
    groundRenderer->castShadows = false;  // flat ground shades nothing; as scenes set it

    // Three meshes against ten materials give 30 different pairs over the 300 props, each used ten
    // times, and neighbouring props never share a mesh or a material.
    std::shared_ptr<Mesh> meshes[3] = {MeshBuilder::Sphere(0.8f, 16), MeshBuilder::Cylinder(0.5f, 2, 16),
                                       MeshBuilder::Capsule(0.5f, 2, 16)};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 10; ++i) {
        auto m = std::make_shared<Material>(standard);
        m->SetColor(Color(0.1f * i, 0.5f, 1.0f - 0.1f * i));
        materials.push_back(m);
    }
    for (int i = 0; i < ((parts & 1) ? 300 : 0); ++i) {
        GameObject* go = scene.CreateGameObject("Prop");
        // Rows of 30, ten deep: prop 31 is at x = -46.7, z = 16.
        go->transform()->SetPosition(
            {static_cast<float>(i % 30) * 3.3f - 50.0f, 1.0f, static_cast<float>(i / 30) * 9.0f + 7.0f});
        go->AddComponent<MeshFilter>()->mesh = meshes[i % 3];
        go->AddComponent<MeshRenderer>()->SetMaterial(materials[static_cast<std::size_t>(i % 10)]);
    }
    if (parts & 2) scene.CreateGameObject("Instances")->AddComponent<InstancedBoxes>();
    scene.Awaken();
}

// shadows: 0 none, 1 soft (highest tier), 2 hard (lowest tier, smaller map).
void BM_RenderFrame(benchmark::State& state) {
    // Only shadow mode 2 selects tier 0; modes 0 and 1 both run at the highest tier.
    Graphics::SetActiveTier(state.range(0) == 2 ? 0 : Graphics::HighestTier);
    // Declared before the renderer, so it is destroyed after it and the context outlives the
    // renderer's OpenGL objects.
    HiddenGlContext gl;
    if (!gl.ok()) {
        state.SkipWithError(gl.reason().c_str());
        return;
    }
    auto renderer = CreateRenderer(false);
    // Asking for a window renderer can still yield the headless one, whose frame times would say
    // nothing about drawing.
    if (renderer->isHeadless()) {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    renderer->SetViewportSize(1280, 720);
    Scene scene("Bench");
    EngineLoop loop;
    loop.SetScene(&scene);
    loop.AddModule(renderer.get());
    BuildScene(scene, state.range(0) != 0, static_cast<int>(state.range(1)));
    loop.RunFrame();  // uploads
    // Waits for the first frame's work, which would otherwise spill into the first timed
    // iteration.
    glFinish();
    for (auto _ : state) {
        loop.RunFrame();
        glFinish();  // count the drawing, not only its submission
    }
    // kIsRate divides the iteration count by the elapsed time, so 60 frames in 2 s report 30.
    // UseRealTime below makes that wall time, which includes waiting for drawing done outside this
    // thread.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = renderer->lastFrameStats().device.drawCalls;
    state.counters["visible"] = renderer->lastFrameStats().visibleRenderers;
    // The loop was given a raw pointer, so the renderer is taken out before the locals are
    // destroyed.
    loop.RemoveModule(renderer.get());
    Graphics::SetActiveTier(Graphics::HighestTier);
}

}  // namespace

// The first four runs vary the parts without shadows; the last two draw both parts with soft and
// then hard shadows, to be compared with {0, 3}.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"shadows", "parts"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->Args({1, 3})
    ->Args({2, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
