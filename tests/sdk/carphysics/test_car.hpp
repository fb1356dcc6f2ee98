/*
 * Builds a complete drivable car in a physics scene, so that a test only sets inputs and steps the
 * simulation. BuildCar creates the road, the body, the wheels and the car components and then
 * starts the scene. Drive stores inputs in FixedInput, which hands them to the controller whenever
 * it reads its input, and the member pointers let tests look at each component. Call BuildCar
 * before Drive or Speed, as the pointers are null until then.
 */
#pragma once
// A 1200 kg car of the package on flat ground: a box body on four wheels,
// rear-wheel drive, with its tyre effects, damage and audio.
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "sdk/carphysics/car_audio.hpp"
#include "sdk/carphysics/car_controller.hpp"
#include "sdk/carphysics/car_damage.hpp"
#include "sdk/carphysics/car_input.hpp"
#include "sdk/carphysics/car_tire_effects.hpp"
#include "tests/engine/physics/physics_test_scene.hpp"

namespace car_test {

using namespace engine;

// Holds the inputs a test sets.
class FixedInput : public sdk::CarInput {
public:
    // Stays in force until it is replaced; reading does not consume it.
    sdk::CarInputs Next;

protected:
    sdk::CarInputs Read(const sdk::CarController&) override { return Next; }
};

class CarScene : public physics_test::PhysicsScene {
protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        UseStep(0.0175f);
    }
    void BuildCar(Vector3 at = {0, 0.6f, 0}) {
        // A long flat road as two triangles: rays on a box this large lose precision.
        auto road = std::make_shared<CollisionMesh>();
        road->vertices = {{-200, 0, -100}, {-200, 0, 3900}, {200, 0, 3900}, {200, 0, -100}};
        // Both triangles are wound so that the cross product of their edges points up, towards the
        // car.
        road->indices = {0, 1, 2, 0, 2, 3};
        scene->CreateGameObject("Road")->AddComponent<MeshCollider>()->sharedMesh = road;
        body = Box("Car", at, {1.7f, 0.5f, 4.0f}, 1200.0f);
        GameObject* root = body->gameObject();
        // The visible shell is a separate child with its own mesh, so dents do not change the box
        // that collides.
        shell = scene->CreateGameObject("Shell", root->transform())->AddComponent<MeshFilter>();
        shell->mesh = MeshBuilder::Box({1.7f, 0.5f, 4.0f});
        car = root->AddComponent<sdk::CarController>();
        // Front left, front right, rear left, rear right, with z forwards and x to the right. The
        // mounts start 0.5 m above the road (0.6 - 0.1), less than radius plus suspension travel
        // (0.33 + 0.25 = 0.58), so the wheels can reach it.
        const Vector3 corners[4] = {
            {-0.78f, -0.1f, 1.3f}, {0.78f, -0.1f, 1.3f}, {-0.78f, -0.1f, -1.3f}, {0.78f, -0.1f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* go = scene->CreateGameObject("Wheel", root->transform());
            go->transform()->SetLocalPosition(corners[i]);
            auto* w = go->AddComponent<WheelCollider>();
            w->radius = 0.33f;
            w->suspensionDistance = 0.25f;
            w->suspensionSpring.damper = 4500.0f;
            w->forwardFriction.stiffness = 1.3f;  // road tyres
            w->sidewaysFriction.stiffness = 1.2f;
            car->Wheels[i] = w;
        }
        input = root->AddComponent<FixedInput>();
        effects = root->AddComponent<sdk::CarTireEffects>();
        damage = root->AddComponent<sdk::CarDamage>();
        audio = root->AddComponent<sdk::CarAudio>();
        audio->EngineSound = root->AddComponent<AudioSource>();
        audio->EngineSound->clip = AudioSynth::EngineNote(40.0f, 4, 1.0f, 0.3f);
        // Leaves starting the engine sound to CarAudio, so a test can see it silent first.
        audio->EngineSound->playOnAwake = false;
        // Comes last, once the wheels and the sound are assigned to the components that use them.
        Start();
    }
    void Drive(float steer, float throttle, float brake = 0.0f, float handbrake = 0.0f) {
        // Replaces all four inputs, so a call that leaves out the brakes releases them.
        input->Next = {steer, throttle, brake, handbrake};
    }
    // Negative while the car rolls backwards.
    float Speed() const { return car->ForwardSpeed(); }

    Rigidbody* body = nullptr;
    MeshFilter* shell = nullptr;
    sdk::CarController* car = nullptr;
    FixedInput* input = nullptr;
    sdk::CarTireEffects* effects = nullptr;
    sdk::CarDamage* damage = nullptr;
    sdk::CarAudio* audio = nullptr;
};

}  // namespace car_test
