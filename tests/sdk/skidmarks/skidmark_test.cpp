/*
 * Checks how tyre slip becomes skidmarks: the slip-to-intensity formula by itself, then the ring
 * that stores the quads, then a wheel, an emitter and the ring together in a physics scene. The
 * ring is looked up by scene, so the last test can count what the emitter laid without being
 * handed the ring. Fading and sliding advance through RunFrames, on a fixed frame length.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/render/mesh.hpp"
#include "sdk/skidmarks/skidmark_emitter.hpp"
#include "sdk/skidmarks/skidmark_ring.hpp"
#include "tests/support/scene_fixture.hpp"

namespace {

using namespace engine;
using sdk::SkidmarkEmitter;
using sdk::SkidmarkRing;

TEST(SkidmarkEmitterTest, IntensityStartsAtTheThresholdAndSaturates) {
    EXPECT_EQ(SkidmarkEmitter::Intensity(0.1f, 0.1f, 0.25f, 0.9f), 0.0f);
    // Reaching the threshold jumps straight to 0.2 instead of rising from zero; slip of 0.9 or
    // more, in either direction, gives 1.
    EXPECT_NEAR(SkidmarkEmitter::Intensity(0.25f, 0.0f, 0.25f, 0.9f), 0.2f, 1e-5f);
    EXPECT_NEAR(SkidmarkEmitter::Intensity(0.0f, -0.9f, 0.25f, 0.9f), 1.0f, 1e-5f);
    EXPECT_EQ(SkidmarkEmitter::Intensity(-3.0f, 0.0f, 0.25f, 0.9f), 1.0f);
}

class SkidmarkTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Physics::ResetSettings();
        // Must follow the base SetUp, which resets Time. It equals the fixture's frame length, so
        // physics keeps pace with the frames.
        Time::SetFixedDeltaTime(1.0f / 60.0f);
    }
};

TEST_F(SkidmarkTest, TheRingOverwritesItsOldestQuadAndFadesWithAge) {
    SkidmarkRing* ring = SkidmarkRing::For(*scene);
    EXPECT_EQ(SkidmarkRing::For(*scene), ring) << "one ring per scene";
    scene->Awaken();
    ring->FadeTime = 2.0f;
    int first = ring->Add({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, 1.0f);
    EXPECT_EQ(first, 0);
    EXPECT_NEAR(ring->Opacity(first), 1.0f, 1e-5f);
    RunFrames(60);  // 1 s
    // One second of a two-second fade leaves 1 - 1/2 = 0.5.
    EXPECT_NEAR(ring->Opacity(first), 0.5f, 0.02f);
    // Starts at 1 because slot 0 is taken; this fills the ring exactly, so the next Add wraps.
    for (int i = 1; i < SkidmarkRing::Capacity; ++i) ring->Add({}, {}, {}, {}, 0.5f);
    EXPECT_EQ(ring->Count(), SkidmarkRing::Capacity);
    EXPECT_EQ(ring->Add({5, 0, 5}, {6, 0, 5}, {5, 0, 6}, {6, 0, 6}, 1.0f), 0) << "the oldest slot is reused";
    EXPECT_EQ(ring->Count(), SkidmarkRing::Capacity);
    EXPECT_EQ(ring->mesh().vertices[0], Vector3(5, 0, 5));
    RunFrames(1);
    // The old quad would now stand at 1 - 61/120, just under 0.5, so the reused slot must have a
    // fresh age.
    EXPECT_GT(ring->mesh().colors[0].a, 0.5f);
}

// A box sliding sideways on one wheel: the tyre slips, so the emitter lays marks.
TEST_F(SkidmarkTest, ASlidingWheelLaysAStripUnlessDisabled) {
    GameObject* ground = scene->CreateGameObject("Ground");
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    ground->transform()->SetPosition({0, -0.5f, 0});
    GameObject* car = scene->CreateGameObject("Car");
    car->transform()->SetPosition({0, 0.6f, 0});
    car->AddComponent<BoxCollider>()->size = {1, 0.3f, 2};
    auto* body = car->AddComponent<Rigidbody>();
    body->mass = 200.0f;
    body->constraints = RigidbodyConstraints::FreezeRotation;
    GameObject* wheelObj = scene->CreateGameObject("Wheel", car->transform());
    // The hub sits at y 0.5, and suspension plus radius (0.2 + 0.3) just reaches the ground at 0.
    wheelObj->transform()->SetLocalPosition({0, -0.1f, 0});
    auto* wheel = wheelObj->AddComponent<WheelCollider>();
    wheel->radius = 0.3f;
    wheel->suspensionDistance = 0.2f;
    auto* emitter = wheelObj->AddComponent<SkidmarkEmitter>();
    scene->Awaken();
    Scene::SetActive(scene.get());
    RunFrames(30);
    body->SetVelocity({8, 0, 0});
    for (int i = 0; i < 20; ++i) {
        RunFrames(1);
        // Tyre friction slows the slide, so the speed is restored after each frame.
        body->SetVelocity({8, 0, 0});
    }
    SkidmarkRing* ring = SkidmarkRing::For(*scene);
    int laid = ring->Count();
    EXPECT_GT(laid, 5);
    EXPECT_TRUE(emitter->isLaying());
    emitter->SetEnabled(false);
    for (int i = 0; i < 20; ++i) {
        RunFrames(1);
        body->SetVelocity({8, 0, 0});
    }
    // Disabling stops new quads but leaves the old ones counted.
    EXPECT_EQ(ring->Count(), laid);
    EXPECT_FALSE(emitter->isLaying());
}

}  // namespace
