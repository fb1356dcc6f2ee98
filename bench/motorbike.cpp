// The motorbike's own work: one controller physics step (the wheel loop,
// drivetrain and steering, without Bullet's world step), one rider-control
// frame, and the same step inside a whole physics step of its world; and
// the effects: 500 live particles with a full skid-mark ring, simulated and
// drawn through the headless renderer.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/input/input_manager_setup.hpp"
#include "content/traffic/traffic_layers.hpp"
#include "content/vehicles/motorbike_builder.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "game/vehicles/bike_control.hpp"
#include "sdk/skidmarks/skidmark_ring.hpp"

namespace {

using namespace engine;

constexpr float Step = 0.0175f;

// The street bike riding at speed with the throttle held, on a flat height field.
struct RidingBike {
    Scene scene{"Bench"};
    ScriptedInputBackend* script = nullptr;
    std::unique_ptr<InputModule> input;
    std::unique_ptr<EngineLoop> loop;
    game::BikeControl* bike = nullptr;

    RidingBike() {
        Time::Reset();
        Physics::ResetSettings();
        Input::Reset();
        Time::SetFixedDeltaTime(Step);
        loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(1.0 / 60.0));
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        input = std::make_unique<InputModule>(std::move(backend));
        loop->AddModule(input.get());
        loop->SetScene(&scene);
        GameObject* ground = scene.CreateGameObject("Ground");
        ground->tag = content::MotorbikeBuilder::StreetTag;
        ground->transform()->SetPosition({-3000, 0, -3000});
        auto* terrain = ground->AddComponent<TerrainCollider>();
        terrain->resolution = 33;
        terrain->size = {6000, 10, 6000};
        terrain->heights.assign(33 * 33, 0.0f);
        game::VehicleData entry = content::MotorbikeBuilder::Build(
            scene, content::MotorbikeBuilder::Kind::Street, content::TrafficLayers::Register());
        entry.Container->transform()->SetPosition({0, 0.82f, -2500});
        bike = entry.BikeScript.get();
        content::InputManagerSetup::Add(scene);
        scene.Awaken();
        Scene::SetActive(&scene);
        script->At(30).KeyDown(KeyCode::W);
        for (int i = 0; i < 300; ++i) loop->RunFrame();  // about 60 mph
    }
    ~RidingBike() {
        loop->SetScene(nullptr);
        loop->RemoveModule(input.get());
        Input::Reset();
    }
};

void BM_BikeControllerStep(benchmark::State& state) {
    RidingBike ride;
    for (auto _ : state) ride.bike->FixedUpdate();
    state.counters["Speed"] = ride.bike->Speed;
}
BENCHMARK(BM_BikeControllerStep);

void BM_BikeControlFrame(benchmark::State& state) {
    RidingBike ride;
    for (auto _ : state) ride.bike->Update();
    state.counters["Speed"] = ride.bike->Speed;
}
BENCHMARK(BM_BikeControlFrame);

// The controller step and the world step it feeds: what one physics step of the riding bike costs.
void BM_BikeWholePhysicsStep(benchmark::State& state) {
    RidingBike ride;
    PhysicsWorld& world = PhysicsWorld::Of(ride.scene);
    for (auto _ : state) {
        ride.bike->FixedUpdate();
        world.FixedStep(Step);
    }
}
BENCHMARK(BM_BikeWholePhysicsStep);

void BM_ParticlesAndFullSkidRing(benchmark::State& state) {
    Time::Reset();
    Time::SetMaximumParticleDeltaTime(Step);
    Scene scene("Effects");
    std::unique_ptr<Renderer> renderer = CreateRenderer(true);
    GameObject* cam = scene.CreateGameObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 2, -10});
    GameObject* dust = scene.CreateGameObject("Dust");
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->emissionRate = 500.0f;  // 500 a second, each living a second: 500 live
    ps->startLifetime = 1.0f;
    ps->maxParticles = 600;
    ps->startSpeed = 1.0f;
    ps->endSizeFactor = 2.0f;
    sdk::SkidmarkRing* ring = sdk::SkidmarkRing::For(scene);
    scene.Awaken();
    Scene::SetActive(&scene);
    ps->Play();
    Time::Mutable().deltaTime = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i) ps->Update();
    for (int i = 0; i < sdk::SkidmarkRing::Capacity; ++i) {
        float z = static_cast<float>(i) * 0.3f;
        ring->Add({-0.1f, 0, z}, {0.1f, 0, z}, {-0.1f, 0, z + 0.3f}, {0.1f, 0, z + 0.3f}, 0.8f);
    }
    for (auto _ : state) {
        ps->Update();
        ps->LateUpdate();
        ring->LateUpdate();
        renderer->Render(scene);
    }
    state.counters["Particles"] = ps->particleCount();
    state.counters["Marks"] = ring->Count();
}
BENCHMARK(BM_ParticlesAndFullSkidRing);

}  // namespace

BENCHMARK_MAIN();
