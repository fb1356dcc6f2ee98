// The rider's ragdoll on its own: dropped from 2 m onto a height field it is
// at rest and asleep within 3 s, without flying apart, and no joint ends up
// beyond its limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "content/vehicles/rider_builder.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/character_joint.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/shader.hpp"
#include "tests/support/scene_fixture.hpp"

namespace {

using namespace engine;

class RiderRagdollTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Physics::ResetSettings();
        Time::SetFixedDeltaTime(0.0175f);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Physics::ResetSettings();
    }
};

// The turn a joint has made since it was built, in degrees.
float TurnSinceRest(Quaternion rest, Quaternion now) {
    float angle = 0.0f;
    Vector3 axis;
    (Quaternion::Inverse(rest) * now).ToAngleAxis(angle, axis);
    return angle > 180.0f ? 360.0f - angle : angle;
}

TEST_F(RiderRagdollTest, DroppedFromTwoMetresItSettlesWithinItsLimits) {
    // Flat ground as the game's terrain is: a height field.
    GameObject* ground = scene->CreateGameObject("Ground");
    ground->transform()->SetPosition({-50, 0, -50});
    auto* terrain = ground->AddComponent<TerrainCollider>();
    terrain->resolution = 65;
    terrain->size = {100, 10, 100};
    terrain->heights.assign(65 * 65, 0.0f);
    GameObject* seat = scene->CreateGameObject("MainBody");
    seat->transform()->SetPosition({0, 2.0f, 0});
    GameObject* bar = scene->CreateGameObject("Handlebar", seat->transform());
    bar->transform()->SetLocalPosition({0, 0, 1.4f});
    auto paint = std::make_shared<Material>(Shader::Find("Standard"));
    const content::RiderBuilder::Built rider =
        content::RiderBuilder::Build(seat->transform(), bar->transform(), {paint, paint, paint, paint}, 0);
    rider.Root->SetParent(nullptr, true);  // thrown off: a free ragdoll from the seated pose
    rider.Root->gameObject()->GetComponent<Animator>()->SetEnabled(false);
    scene->Awaken();
    Scene::SetActive(scene.get());

    std::vector<Rigidbody*> bodies = rider.Root->gameObject()->GetComponentsInChildren<Rigidbody>();
    ASSERT_EQ(bodies.size(), 11u);
    struct Rest {
        Joint* joint;
        Quaternion relative;
        float limit;
        Vector3 offset;  // where the joint sits on its parent
    };
    std::vector<Rest> rests;
    for (Rigidbody* b : bodies)
        for (Joint* j : b->gameObject()->GetComponents<Joint>()) {
            const Quaternion rel =
                Quaternion::Inverse(j->connectedBody->transform()->rotation()) * b->transform()->rotation();
            float limit = 0.0f;
            if (auto* c = dynamic_cast<CharacterJoint*>(j))
                limit = std::sqrt(std::pow(std::max(-c->lowTwistLimit, c->highTwistLimit), 2.0f) +
                                  c->swing1Limit * c->swing1Limit + c->swing2Limit * c->swing2Limit);
            else if (auto* h = dynamic_cast<HingeJoint*>(j))
                limit = std::max(-h->limits.min, h->limits.max);
            const Vector3 offset =
                j->connectedBody->transform()->InverseTransformPoint(b->transform()->position());
            rests.push_back({j, rel, limit, offset});
        }
    ASSERT_EQ(rests.size(), 10u);

    RunFrames(180);  // 3 s: down and at rest, every body asleep
    for (Rigidbody* b : bodies) EXPECT_TRUE(b->IsSleeping()) << b->gameObject()->name;
    float lowest = 1e9f, highest = -1e9f;
    for (Rigidbody* b : bodies) {
        lowest = std::min(lowest, b->position().y);
        highest = std::max(highest, b->position().y);
    }
    EXPECT_GT(lowest, -0.05f) << "nothing sank through the ground";
    EXPECT_LT(highest, 0.8f) << "lying down";
    EXPECT_LT(Vector3::Distance(rider.Pelvis->position(), {0, 0, 0.5f}), 3.0f) << "did not fly off";
    for (const Rest& r : rests) {
        const Quaternion rel = Quaternion::Inverse(r.joint->connectedBody->transform()->rotation()) *
                               r.joint->transform()->rotation();
        EXPECT_LE(TurnSinceRest(r.relative, rel), r.limit + 5.0f) << r.joint->gameObject()->name;
    }
    // Joints hold the bones together: each child still sits where it sat on its parent.
    for (const Rest& r : rests)
        EXPECT_LT(Vector3::Distance(r.joint->transform()->position(),
                                    r.joint->connectedBody->transform()->TransformPoint(r.offset)),
                  0.05f)
            << r.joint->gameObject()->name;
}

}  // namespace
