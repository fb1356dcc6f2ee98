// The animator's IK pass and the rider skeleton's pose: two-bone IK reaches
// goals in range without stretching the bones, goals left unset keep the
// animated pose, and the seated pose leans, tucks and puts a foot down from
// the parameters, easing toward each aim.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/anim/rider_skeleton.hpp"
#include "engine/anim/two_bone_ik.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "tests/support/scene_fixture.hpp"

namespace {

using namespace engine;

class AnimTest : public testing_support::SceneFixture {
protected:
    // A leg: hip at the origin, knee 0.5 ahead and down, foot 0.5 below the knee.
    void Leg() {
        // The hip stays where it is created, so a joint's distance from the origin is its distance
        // from the hip. The knee is placed before its child, the foot, because moving the knee
        // afterwards would carry the foot along.
        hip = scene->CreateGameObject("Hip")->transform();
        knee = scene->CreateGameObject("Knee", hip)->transform();
        knee->SetPosition({0, -0.3f, 0.4f});
        foot = scene->CreateGameObject("Foot", knee)->transform();
        foot->SetPosition({0, -0.8f, 0.4f});
    }
    // Null until Leg() runs, so a test that uses them has to call it first.
    Transform *hip = nullptr, *knee = nullptr, *foot = nullptr;
};

// Each Solve starts from the pose the one before it left, so the goals also check that no error
// builds up in the bone lengths. Both bones measure 0.5, which gives a reach of 1.0; the three
// goals lie about 0.70, 0.41 and 0.79 from the hip.
TEST_F(AnimTest, TwoBoneIKReachesGoalsInRangeAndStretchesTowardOthersWithoutGrowing) {
    Leg();
    const float thigh = knee->position().magnitude();
    const float shin = (foot->position() - knee->position()).magnitude();
    const Vector3 goals[] = {{0.2f, -0.6f, 0.3f}, {0, -0.4f, 0.1f}, {0.3f, -0.7f, -0.2f}};
    for (Vector3 goal : goals) {
        TwoBoneIK::Solve(*hip, *knee, *foot, goal, 1.0f, {0, 0, 1});
        EXPECT_LT(Vector3::Distance(foot->position(), goal), 1e-3f)
            << goal.x << " " << goal.y << " " << goal.z;
        EXPECT_NEAR(knee->position().magnitude(), thigh, 1e-4f);
        EXPECT_NEAR((foot->position() - knee->position()).magnitude(), shin, 1e-4f);
    }
    // Out of reach: straight toward it.
    TwoBoneIK::Solve(*hip, *knee, *foot, {0, -3, 0}, 1.0f, {0, 0, 1});
    // A goal 3 away is beyond the reach of 1.0, so the foot should end near (0, -1, 0). The
    // tolerances leave room for a leg that is not quite straight.
    EXPECT_NEAR(foot->position().y, -(thigh + shin), 2e-3f);
    EXPECT_NEAR(foot->position().z, 0.0f, 2e-2f);
    // Half a weight goes half way.
    const Vector3 before = foot->position();
    TwoBoneIK::Solve(*hip, *knee, *foot, {0, -0.5f, 0.5f}, 0.5f, {0, 0, 1});
    // The foot starts near (0, -1, 0), so half way to the goal is about (0, -0.75, 0.25), which is
    // still within reach.
    EXPECT_LT(Vector3::Distance(foot->position(), (before + Vector3{0, -0.5f, 0.5f}) * 0.5f), 1e-3f);
}

// Pins the foot goal only when told to.
class FootPinner : public Component {
public:
    Animator* animator = nullptr;
    bool pin = false;
    void OnAnimatorIK(int) override {
        // The weight is set on every pass while the position depends on pin, so the first pass has
        // full weight and no goal to go with it.
        animator->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1.0f);
        if (pin) animator->SetIKPosition(AvatarIKGoal::LeftFoot, {0.1f, -0.7f, 0.2f});
    }
};

TEST_F(AnimTest, AGoalWithAWeightButNoPositionKeepsTheAnimatedPose) {
    Leg();
    auto* animator = hip->gameObject()->AddComponent<Animator>();
    // Limbs is indexed by goal, so the chain has to sit in the slot for the goal that FootPinner
    // sets.
    animator->Limbs[static_cast<int>(AvatarIKGoal::LeftFoot)] = {hip, knee, foot, {0, 0, 1}};
    GameObject* other = scene->CreateGameObject("Receiver");
    auto* pinner = other->AddComponent<FootPinner>();
    pinner->animator = animator;
    animator->IKReceiver = pinner;
    scene->Awaken();
    animator->Animate(0.02f);
    EXPECT_LT(Vector3::Distance(foot->position(), {0, -0.8f, 0.4f}), 1e-4f);
    pinner->pin = true;
    // This second pass shows that the callback does run, so the unmoved foot above cannot be
    // explained by a receiver that was not called.
    animator->Animate(0.02f);
    EXPECT_LT(Vector3::Distance(foot->position(), {0.1f, -0.7f, 0.2f}), 1e-3f) << "the receiver was asked";
}

TEST_F(AnimTest, TheSeatedPoseLeansTucksAndPutsTheLeftFootDownFromTheParameters) {
    GameObject* root = scene->CreateGameObject("Rider");
    auto* skeleton = root->AddComponent<RiderSkeleton>();
    const char* names[RiderSkeleton::BoneCount] = {"Pelvis", "Spine", "Head", "UAL", "LAL", "UAR",
                                                   "LAR",    "ULL",   "LLL",  "ULR", "LLR"};
    // Every bone hangs directly from the root, so a turn of one does not carry over into the
    // directions read from another. The names are labels; the index ties a bone to its role.
    for (int i = 0; i < RiderSkeleton::BoneCount; ++i)
        skeleton->Bones[i] = scene->CreateGameObject(names[i], root->transform())->transform();
    auto* animator = root->AddComponent<Animator>();
    scene->Awaken();
    Transform* spine = skeleton->Bones[RiderSkeleton::Spine].get();
    Transform* thigh = skeleton->Bones[RiderSkeleton::UpperLegLeft].get();

    animator->SetFloat("right", 1.0f);
    animator->SetFloat("speed", 120.0f);
    animator->SetBool("grounded", true);
    animator->Animate(0.05f);
    // One step of 0.05 s moves the weight 0.2 of the way toward its aim of 1.
    EXPECT_NEAR(skeleton->LeanWeight(), 0.2f, 1e-4f) << "eases in, no jump";
    // Two more seconds are ample for the easing to finish. The exact comparisons below need
    // weights that land on their aim instead of creeping ever closer to it.
    for (int i = 0; i < 40; ++i) animator->Animate(0.05f);
    EXPECT_EQ(skeleton->LeanWeight(), 1.0f);
    EXPECT_EQ(skeleton->TuckWeight(), 1.0f);
    EXPECT_GT(spine->up().x, 0.1f) << "a right turn leans the spine right";
    EXPECT_GT(spine->up().z, 0.1f) << "tucked in, leaning forward";
    EXPECT_EQ(skeleton->FootDownWeight(), 0.0f) << "fast: the foot stays up";

    animator->SetFloat("speed", 5.0f);
    // Only the speed has changed, from 120 to 5 with grounded still true, so low speed is what
    // brings the foot down.
    for (int i = 0; i < 40; ++i) animator->Animate(0.05f);
    EXPECT_EQ(skeleton->FootDownWeight(), 1.0f);
    // A forward direction with y below -0.5 points more than 30 degrees under the horizontal.
    EXPECT_LT(thigh->forward().y, -0.5f) << "the thigh swings down";
    animator->SetBool("grounded", false);
    // The speed is still 5 here, so the cleared grounded flag alone has to lift the foot.
    for (int i = 0; i < 40; ++i) animator->Animate(0.05f);
    EXPECT_EQ(skeleton->FootDownWeight(), 0.0f) << "not in the air";
}

}  // namespace
