/*
 * Checks joints by letting bodies hang, swing, twist or fly apart for a known time and then
 * comparing their pose with the geometry of the joint. Free makes the bodies, with gravity left on
 * unless a test turns it off, and joints are added and set up before Start. Several tests go
 * through more than one setup in a single body, calling TearDown and then SetUp between them; this
 * replaces the scene, so pointers from the previous round must not be used again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/character_joint.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/fixed_joint.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "physics_test_scene.hpp"

namespace physics_test {
namespace {

// Signed degrees of a rotation about one of the body's own axes (the others left alone).
float TurnAbout(Quaternion q, int axis) {
    // A turn by t about one axis has sin(t/2) in that axis's component and cos(t/2) in w, so twice
    // their arc tangent gives t back. For 90 degrees about Z both are 0.7071, atan2 gives 45, and
    // the result is 90. The result is not wrapped: the same rotation with all signs flipped would
    // read -270.
    float component = axis == 0 ? q.x : axis == 1 ? q.y : q.z;
    return 2.0f * std::atan2(component, q.w) * Mathf::Rad2Deg;
}

// Has to sit on the same object as the joint to hear of the break.
struct BreakListener : Component {
    std::vector<float> forces;
    void OnJointBreak(float force) override { forces.push_back(force); }
};

struct ContactCounter : Component {
    int enters = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
};

class JointTest : public PhysicsScene {
protected:
    Rigidbody* Free(const char* name, Vector3 position, Transform* parent = nullptr) {
        GameObject* go = scene->CreateGameObject(name, parent);
        // Sets the world position after parenting, so tests give world coordinates for nested
        // bodies too.
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        auto* rb = go->AddComponent<Rigidbody>();
        rb->angularDrag = 0.0f;
        return rb;
    }
};

TEST_F(JointTest, AFixedJointHoldsABodyToTheWorldAndToAnotherBody) {
    Rigidbody* held = Free("Held", {0, 5, 0});
    // With no connectedBody, the joint ties the body to the world.
    held->gameObject()->AddComponent<FixedJoint>();
    Rigidbody* carrier = Free("Carrier", {3, 5, 0});
    Rigidbody* rider = Free("Rider", {3, 6, 0});
    rider->gameObject()->AddComponent<FixedJoint>()->connectedBody = carrier;
    // Neither of these two is tied to the world, so with gravity on they would both simply fall.
    carrier->useGravity = rider->useGravity = false;
    Start();
    // Both bodies get the same velocity, so the joint has no sudden pull to absorb and about 2 m
    // of travel along Z is expected after 1 s.
    carrier->SetVelocity({0, 0, 2});
    rider->SetVelocity({0, 0, 2});
    Steps(StepsFor(1.0f));
    EXPECT_NEAR(held->position().y, 5.0f, 0.01f) << "held against gravity";
    EXPECT_NEAR(Vector3::Distance(carrier->position(), rider->position()), 1.0f, 0.01f);
    EXPECT_NEAR(rider->position().z, carrier->position().z, 0.01f) << "carried along";
    EXPECT_GT(carrier->position().z, 1.0f);
}

TEST_F(JointTest, AHingeSwingsAboutItsAxisWithinItsLimitsAndReportsItsAngle) {
    // A pendulum one metre to the side of a pivot at the origin, turning about the forward axis.
    Rigidbody* bob = Free("Bob", {1, 0, 0});
    auto* hinge = bob->gameObject()->AddComponent<HingeJoint>();
    // The anchor is in the body's own space: one metre to the left of a bob at x = 1 puts the
    // pivot at the origin.
    hinge->anchor = {-1, 0, 0};
    hinge->axis = Vector3::forward();
    Start();
    Steps(StepsFor(0.3f));
    EXPECT_NEAR(bob->position().magnitude(), 1.0f, 0.02f) << "stays on its circle";
    EXPECT_NEAR(bob->position().z, 0.0f, 1e-3f);
    EXPECT_LT(bob->position().y, -0.2f);
    // The reported angle is the body's own turn about the axis.
    EXPECT_NEAR(hinge->angle(), TurnAbout(bob->rotation(), 2), 0.5f);

    // The framework has already called SetUp for this test, so the first scene is taken down
    // before a second one is built. Both bob and hinge must then be assigned anew.
    TearDown();
    SetUp();
    bob = Free("Bob", {1, 0, 0});
    hinge = bob->gameObject()->AddComponent<HingeJoint>();
    hinge->anchor = {-1, 0, 0};
    hinge->axis = Vector3::forward();
    hinge->useLimits = true;
    // The bob hangs to the right of the pivot, so gravity turns it in the negative direction and
    // it meets the lower limit of -30, not the upper one of 10.
    hinge->limits = {-30.0f, 10.0f};
    Start();
    Steps(StepsFor(2.0f));
    float angle = TurnAbout(bob->rotation(), 2);
    EXPECT_NEAR(angle, -30.0f, 2.0f) << "rests on the limit it falls against";
    EXPECT_NEAR(hinge->angle(), angle, 0.5f);
}

TEST_F(JointTest, ACharacterJointLimitsTwistAndSwing) {
    struct Case {
        Vector3 torque;
        int axis;
        float expected;
    };
    // The twist cases about X expect 70 and -20, which are the joint's own default limits, as the
    // test sets none; only the swing about Y gets its 30 degrees below.
    const Case cases[] = {{{40, 0, 0}, 0, 70.0f}, {{-40, 0, 0}, 0, -20.0f}, {{0, 40, 0}, 1, 30.0f}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Rigidbody* limb = Free("Limb", {0, 5, 0});
        limb->useGravity = false;
        // Damps the limb so that it settles against the limit within the 2 s instead of bouncing
        // off it.
        limb->angularDrag = 5.0f;
        auto* joint = limb->gameObject()->AddComponent<CharacterJoint>();
        joint->swing1Limit = 30.0f;
        Start();
        for (int i = 0; i < StepsFor(2.0f); ++i) {
            // The torque is given again before each step, so the limb is still being pressed
            // against its limit when the angle is read.
            limb->AddTorque(c.torque);
            Steps(1);
        }
        EXPECT_NEAR(TurnAbout(limb->rotation(), c.axis), c.expected, 3.0f) << c.axis << " " << c.expected;
        EXPECT_NEAR(limb->position().y, 5.0f, 0.01f) << "the anchor holds";
    }
}

TEST_F(JointTest, AJointPastItsBreakForceComesApartAndTellsItsObject) {
    for (float limit : {5.0f, 20.0f}) {
        TearDown();
        SetUp();
        Rigidbody* weight = Free("Weight", {0, 5, 0});
        auto* joint = weight->gameObject()->AddComponent<FixedJoint>();
        joint->breakForce = limit;
        auto* listener = weight->gameObject()->AddComponent<BreakListener>();
        // Lets the test ask whether the joint still exists; the raw pointer is used only in the
        // branch where it has not broken.
        Ref<FixedJoint> ref(joint);
        Start();
        Steps(StepsFor(0.5f));
        if (limit < 9.81f) {
            ASSERT_EQ(listener->forces.size(), 1u) << "the weight pulls 9.81 N";
            EXPECT_GT(listener->forces[0], limit);
            EXPECT_FALSE(ref) << "a broken joint is destroyed";
            // Free fall for 0.5 s covers about 1.2 m, so the weight should be near y = 3.8 if the
            // joint gave way at once.
            EXPECT_LT(weight->position().y, 4.0f);
        } else {
            EXPECT_TRUE(listener->forces.empty());
            EXPECT_NEAR(joint->currentForce().y, 9.81f, 0.2f) << "the joint carries the weight";
            EXPECT_NEAR(weight->position().y, 5.0f, 0.01f);
        }
    }
}

TEST_F(JointTest, JoinedBodiesDoNotCollideUnlessAsked) {
    for (bool collide : {false, true}) {
        TearDown();
        SetUp();
        Rigidbody* a = Free("A", {0, 5, 0});
        // The boxes are 0.5 wide and their centres 0.3 apart, so they overlap by 0.2 from the
        // start and a contact is due at once unless the joint suppresses it.
        Rigidbody* b = Free("B", {0.3f, 5, 0});  // overlapping
        a->useGravity = b->useGravity = false;
        auto* counter = a->gameObject()->AddComponent<ContactCounter>();
        auto* hinge = b->gameObject()->AddComponent<HingeJoint>();
        hinge->connectedBody = a;
        hinge->enableCollision = collide;
        Start();
        Steps(3);
        EXPECT_EQ(counter->enters > 0, collide) << collide;
    }
}

TEST_F(JointTest, NestedBodiesAreWrittenBackParentFirstWhateverTheirOrder) {
    // The child's body wakes (and registers) before its parent's.
    GameObject* parent = scene->CreateGameObject("Parent");
    parent->transform()->SetPosition({0, 5, 0});
    parent->AddComponent<BoxCollider>();
    // Two metres along Z keeps the child clear of the parent's box, so no contact disturbs the
    // velocities.
    Rigidbody* child = Free("Child", {0, 5, 2}, parent->transform());
    auto* parentBody = parent->AddComponent<Rigidbody>();
    child->useGravity = parentBody->useGravity = false;
    Start();
    parentBody->SetVelocity({1, 0, 0});
    child->SetVelocity({0, 1, 0});
    Steps(10);
    // If the child's transform were written before the parent's, the parent's move along X would
    // then drag it away from its own body.
    EXPECT_NEAR(Vector3::Distance(child->transform()->position(), child->position()), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(parent->transform()->position(), parentBody->position()), 0.0f, 1e-4f);
    // 10 steps of 0.02 s at 1 m/s give 5.2.
    EXPECT_NEAR(child->position().y, 5.0f + 10 * step, 1e-3f);
    EXPECT_NEAR(child->position().x, 0.0f, 1e-4f) << "the parent's moves do not carry the child's body";
    EXPECT_FALSE(child->IsSleeping());
}

}  // namespace
}  // namespace physics_test
