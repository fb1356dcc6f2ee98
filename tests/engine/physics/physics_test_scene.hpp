/*
 * Gives physics tests a scene whose frame time equals the fixed physics step, so counting frames
 * counts steps. A test builds its objects with Ground and Box, calls Start, and advances with
 * Steps, using StepsFor to turn seconds into a count.
 */
#pragma once
// Builders for physics tests: a scene on the deterministic clock with helpers
// for ground, boxes and bodies.
#include "engine/core/time.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/support/scene_fixture.hpp"

namespace physics_test {

using namespace engine;

class PhysicsScene : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Physics settings are static and would carry over between tests, so they are reset both
        // before and after each one.
        Physics::ResetSettings();
        UseStep(step);
    }
    // One physics step per frame.
    void UseStep(float h) {
        // Stored as well, because StepsFor divides by it. Needs an existing scene, since the new
        // loop is pointed at it.
        step = h;
        Time::SetFixedDeltaTime(h);
        loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(h));
        loop->SetScene(scene.get());
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Physics::ResetSettings();
    }

    GameObject* Ground(Vector3 size = {100, 1, 100}, Vector3 center = {0, -0.5f, 0}) {
        GameObject* go = scene->CreateGameObject("Ground");
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        // By default the top face lies at y = 0, so a box of height 1 rests with its centre at
        // 0.5.
        go->transform()->SetPosition(center);
        return go;
    }
    Rigidbody* Box(const char* name, Vector3 position, Vector3 size = {1, 1, 1}, float mass = 1.0f) {
        GameObject* go = scene->CreateGameObject(name);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->size = size;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    void Start() {
        scene->Awaken();
        Scene::SetActive(scene.get());
    }
    void Steps(int n) { RunFrames(n); }
    // The cast cuts off decimals; adding 0.5 rounds instead, so a quotient of 14.9999 still gives
    // 15 steps.
    int StepsFor(float seconds) const { return static_cast<int>(seconds / step + 0.5f); }

    float step = 0.02f;
};

}  // namespace physics_test
