// One physics step of a driven car of the car package: the controller's step
// (engine, gearbox, steering, brakes, traction and anti-lock on four wheel
// colliders) and the world step it feeds, at speed on a flat road. The
// motorbike's counterpart is in motorbike.cpp.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collision_mesh.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "sdk/carphysics/car_controller.hpp"

namespace {

using namespace engine;

constexpr float Step = 0.0175f;

struct DrivingCar {
    Scene scene{"Bench"};
    sdk::CarController* car = nullptr;

    DrivingCar() {
        Time::Reset();
        Physics::ResetSettings();
        Time::SetFixedDeltaTime(Step);
        auto road = std::make_shared<CollisionMesh>();
        road->vertices = {{-200, 0, -100}, {-200, 0, 20000}, {200, 0, 20000}, {200, 0, -100}};
        road->indices = {0, 1, 2, 0, 2, 3};
        scene.CreateGameObject("Road")->AddComponent<MeshCollider>()->sharedMesh = road;
        GameObject* root = scene.CreateGameObject("Car");
        root->transform()->SetPosition({0, 0.6f, 0});
        root->AddComponent<BoxCollider>()->size = {1.7f, 0.5f, 4.0f};
        root->AddComponent<Rigidbody>()->mass = 1200.0f;
        car = root->AddComponent<sdk::CarController>();
        const Vector3 corners[4] = {
            {-0.78f, -0.1f, 1.3f}, {0.78f, -0.1f, 1.3f}, {-0.78f, -0.1f, -1.3f}, {0.78f, -0.1f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* go = scene.CreateGameObject("Wheel", root->transform());
            go->transform()->SetLocalPosition(corners[i]);
            auto* w = go->AddComponent<WheelCollider>();
            w->radius = 0.33f;
            w->suspensionDistance = 0.25f;
            w->suspensionSpring.damper = 4500.0f;
            car->Wheels[static_cast<std::size_t>(i)] = w;
        }
        scene.Awaken();
        Scene::SetActive(&scene);
        // Up to speed with a light steer, so the gearbox and the slip checks all run.
        for (int i = 0; i < 400; ++i) StepOnce(0.1f);
    }
    ~DrivingCar() { Scene::SetActive(nullptr); }
    void StepOnce(float steer) {
        car->SetInputs(steer, 1.0f, 0.0f, 0.0f);
        car->FixedUpdate();
        PhysicsWorld::Of(scene).FixedStep(Step);
    }
};

void BM_CarWholePhysicsStep(benchmark::State& state) {
    DrivingCar drive;
    long long step = 0;
    for (auto _ : state) drive.StepOnce((++step / 200) % 2 ? 0.1f : -0.1f);
    state.counters["speed_mps"] = drive.car->ForwardSpeed();
    state.counters["gear"] = drive.car->CurrentGear();
}
BENCHMARK(BM_CarWholePhysicsStep);

}  // namespace

BENCHMARK_MAIN();
