/*
 * Runs bodies through the Bullet-backed physics for a counted number of steps and compares pose,
 * velocity, sleep state and ray hits with values worked out by hand. The fixtures build on
 * PhysicsScene: a test creates objects and settings, calls Start, gives velocities or forces,
 * advances with Steps or RunFrames, then reads the body. A setting changed after Start is checked
 * after a further step, which is when the body takes it in. Tests of drawn poses install a loop
 * with its own clock before Start, so that frames and steps need not coincide. Expected values
 * take the step as 0.02 s unless UseStep sets another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "physics_test_scene.hpp"

namespace physics_test {
namespace {

using RigidbodyTest = PhysicsScene;

TEST_F(RigidbodyTest, DroppedBoxComesToRestOnTheGround) {
    Ground();
    Rigidbody* box = Box("Box", {0, 3, 0});
    Start();
    // Falling 2.5 m takes about 0.7 s, which leaves more than 3 s for the contact to settle before
    // the pose is read.
    Steps(StepsFor(4.0f));
    EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
    EXPECT_LT(box->velocity().magnitude(), 0.05f);
    // Without interpolation the transform carries the physics pose itself, so the two agree to
    // rounding.
    EXPECT_NEAR(box->transform()->position().y, box->position().y, 1e-5f);
}

// Bullet's contact pools are sized for the game; more touching pairs than they
// hold take their manifolds from the heap and collide the same.
TEST_F(RigidbodyTest, MoreTouchingPairsThanThePoolHoldAllComeToRest) {
    Ground();
    std::vector<Rigidbody*> boxes;
    const int side = 24;  // 576 boxes, each on the ground: more manifolds than the pool's 512
    for (int x = 0; x < side; ++x) {
        // Centres 2 m apart leave a 1 m gap between unit boxes, so a box touches the ground and no
        // neighbour. The grid runs from -24 to 22 on both axes.
        for (int z = 0; z < side; ++z) boxes.push_back(Box("Box", {x * 2.0f - side, 1.0f, z * 2.0f - side}));
    }
    Start();
    Steps(StepsFor(1.5f));
    int resting = 0;
    // Counting the boxes at rest gives one failure with a number in it rather than hundreds of
    // separate ones.
    for (Rigidbody* b : boxes) resting += std::abs(b->position().y - 0.5f) < 0.02f ? 1 : 0;
    EXPECT_EQ(resting, side * side);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

class FreeBodyTest : public PhysicsScene {
protected:
    // Gravity is off, so velocity changes come from what the test itself applies. Call it before
    // Start; a test that needs gravity or other settings changes them on the returned body.
    Rigidbody* Floating(Vector3 position = {0, 10, 0}) {
        Rigidbody* rb = Box("Body", position);
        rb->useGravity = false;
        return rb;
    }
};

TEST_F(FreeBodyTest, DragScalesVelocityByOneMinusStepTimesDragEachStep) {
    Rigidbody* rb = Floating();
    rb->drag = 2.0f;
    Start();
    rb->SetVelocity({10, 0, 0});
    Steps(25);
    // At a 0.02 s step the factor is 1 - 0.02 * 2 = 0.96, and 0.96^25 leaves about 3.60 m/s.
    // Exponential decay would leave 3.68, well outside the tolerance, so this pins the per-step
    // formula.
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f - step * 2.0f, 25.0f), 1e-3f);
}

TEST_F(FreeBodyTest, DragAtOrAboveTheStepRateStopsInOneStep) {
    Rigidbody* rb = Floating();
    // At 0.02 s this is a drag of 50, which brings the factor 1 - step * drag down to 0. The check
    // below wants exactly zero, not a small remainder.
    rb->drag = 1.0f / step;
    Start();
    rb->SetVelocity({10, 0, 0});
    Steps(1);
    EXPECT_EQ(rb->velocity().x, 0.0f);
}

TEST_F(FreeBodyTest, AngularDragFollowsTheSameFormula) {
    Rigidbody* rb = Floating();
    rb->angularDrag = 10.0f;  // more than Bullet's own damping can express
    Start();
    rb->SetAngularVelocity({0, 5, 0});
    Steps(3);
    // The factor is 1 - 0.02 * 10 = 0.8, so three steps take 5 rad/s to 5 * 0.512 = 2.56.
    EXPECT_NEAR(rb->angularVelocity().y, 5.0f * std::pow(1.0f - step * 10.0f, 3.0f), 1e-3f);
}

TEST_F(FreeBodyTest, GravityFallsAtNineEightOne) {
    Rigidbody* rb = Floating();
    rb->useGravity = true;
    rb->drag = 0.0f;
    Start();
    Steps(50);
    // Fifty steps of 0.02 s make one second, so the speed is 9.81 m/s downward; with drag at zero
    // it grows by the same amount in each step.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 50 * step, 1e-3f);
}

TEST_F(FreeBodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity change after one step for 2 units on a 4 kg body
    };
    // Force and Acceleration are spread over the step, Force and Impulse are divided by the mass.
    // For 2 units on 4 kg that gives 0.01, 0.04, 0.5 and 2 m/s.
    for (Case c : {Case{ForceMode::Force, 2.0f * 0.02f / 4.0f}, Case{ForceMode::Acceleration, 2.0f * 0.02f},
                   Case{ForceMode::Impulse, 2.0f / 4.0f}, Case{ForceMode::VelocityChange, 2.0f}}) {
        Rigidbody* rb = Floating();
        rb->mass = 4.0f;
        Start();
        rb->AddForce({2, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity().x, 0.0f) << "forces wait for the step";
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << int(c.mode);
        // A second step with no new force must leave the speed alone; a force still queued would
        // double it, from 0.01 to 0.02 m/s in the Force case.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << "forces are cleared after the step";
        // The next case puts its body at the same point, so this one has to be gone at once or the
        // two would collide.
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(FreeBodyTest, ForceAtAnOffsetAlsoTurnsTheBody) {
    Rigidbody* rb = Floating({0, 0, 0});
    rb->angularDrag = 0.0f;
    Start();
    // The lever arm (1, 0, 0) crossed with the impulse (0, 0, 10) gives (0, -10, 0), hence the
    // negative spin about Y. The linear part acts as if applied at the centre of mass.
    rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass() + Vector3{1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-4f);
    EXPECT_LT(rb->angularVelocity().y, 0.0f) << "a push forward on the right side turns left";
}

TEST_F(FreeBodyTest, FrozenRotationAxesStayFrozen) {
    Rigidbody* rb = Floating();
    rb->angularDrag = 0.0f;
    rb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    Start();
    // Torque goes in on all three axes, so the X and Z parts have to be discarded by the
    // constraint rather than just being absent.
    rb->AddTorque({30, 20, 30}, ForceMode::VelocityChange);
    Steps(20);
    Vector3 e = rb->rotation().eulerAngles();
    // Wraps the angle into a range around zero, because a tiny negative tilt can be reported just
    // under 360: 359.9995 + 180 wraps to 179.9995, and taking 180 off gives -0.0005.
    EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 1.0f) << "the free axis still turns";
}

TEST_F(FreeBodyTest, FrozenPositionAxesHoldInWorldSpace) {
    Ground();
    Rigidbody* rb = Box("Body", {0, 3, 0});
    // Gravity stays on for this body, so without the constraint it would drop to the ground during
    // the 30 steps.
    rb->constraints = RigidbodyConstraints::FreezePositionY;
    Start();
    rb->SetVelocity({1, 0, 0});
    Steps(30);
    EXPECT_NEAR(rb->position().y, 3.0f, 1e-5f);
    // 0.6 s at 1 m/s gives about 0.6 m, which shows that the free axis is not held along with Y.
    EXPECT_GT(rb->position().x, 0.5f);
}

TEST_F(FreeBodyTest, AngularSpeedIsCappedAtTheMaximum) {
    Rigidbody* rb = Floating();
    rb->angularDrag = 0.0f;
    Start();
    // Asks for 100 rad/s in one step; the cap of 7 must already hold when that step ends.
    rb->AddTorque({0, 100, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.0f, 1e-4f);
}

TEST_F(FreeBodyTest, CollisionDetectionOffTakesTheBodyOutButItStillMoves) {
    Ground();
    Rigidbody* rb = Box("Parked", {0, 2, 0});
    Start();
    Steps(1);
    PhysicsWorld& world = PhysicsWorld::Of(*scene);
    // Counted after a step, when the body has joined the world, so the later counts differ by this
    // one body.
    int objects = world.CollisionObjectCount();
    rb->detectCollisions = false;
    // One second of free fall is about 4.9 m, from 2 down to roughly -2.9. Gravity must go on
    // acting on a body that Bullet's world no longer holds.
    Steps(StepsFor(1.0f));
    EXPECT_EQ(world.CollisionObjectCount(), objects - 1);
    EXPECT_LT(rb->position().y, -1.0f) << "falls through the ground";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 50, 0}, Vector3::down(), hit, 100.0f));
    EXPECT_EQ(hit.collider->name(), "Ground");
    // Rejoining happens in the next step, so the count is compared after it.
    rb->detectCollisions = true;
    Steps(1);
    EXPECT_EQ(world.CollisionObjectCount(), objects);
}

TEST_F(FreeBodyTest, ParkedBodiesAtOnePointMakeNoPairs) {
    for (int i = 0; i < 20; ++i) {
        Rigidbody* rb = Box("Car", {0, -10000, 0});
        rb->isKinematic = true;
        rb->useGravity = false;
        // Left in the broadphase, 20 bodies at one point would overlap in 20 * 19 / 2 = 190 pairs.
        rb->detectCollisions = false;
    }
    Start();
    Steps(2);
    EXPECT_EQ(PhysicsWorld::Of(*scene).OverlappingPairCount(), 0);
}

TEST_F(FreeBodyTest, TransformWritesTeleportAndKeepVelocity) {
    Rigidbody* rb = Floating();
    rb->angularDrag = 0.0f;
    Start();
    rb->SetVelocity({0, 0, 3});
    Steps(1);
    // If velocity were derived from the change of pose, 4496 m in one 0.02 s step would come out
    // as 224,800 m/s. The write must replace the pose and leave the velocity of 3 m/s along Z as
    // it was.
    rb->transform()->SetPosition({4496, 10, 0});
    Steps(1);
    EXPECT_NEAR(rb->position().x, 4496.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-4f) << "no velocity implied by the jump";
}

TEST_F(FreeBodyTest, CentreOfMassOverrideKeepsThePoseAndResets) {
    Rigidbody* rb = Floating({1, 2, 3});
    Start();
    Steps(1);
    EXPECT_TRUE(rb->centerOfMass == Vector3::zero());
    // Bullet keeps a body's origin at its centre of mass, so moving the centre must be offset in
    // the pose. The centre drops from 2 to 1.5 while the reported position stays at 2.
    rb->centerOfMass = {0, -0.5f, 0};
    Steps(1);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1.5f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 2.0f, 1e-4f);
    rb->ResetCenterOfMass();
    Steps(1);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 2.0f, 1e-4f);
}

TEST_F(FreeBodyTest, CompoundCentreOfMassIsTheVolumeWeightedCentroid) {
    Rigidbody* rb = Floating({0, 0, 0});
    GameObject* child = scene->CreateGameObject("Wing", rb->transform());
    child->transform()->SetLocalPosition({3, 0, 0});
    child->AddComponent<BoxCollider>()->size = {1, 1, 1};
    Start();
    Steps(1);
    // Two boxes of 1 cubic metre at x = 0 and x = 3 balance at (0 * 1 + 3 * 1) / 2 = 1.5.
    EXPECT_NEAR(rb->centerOfMass.x, 1.5f, 1e-4f);
}

TEST_F(FreeBodyTest, BodiesAtRestFallAsleepAndForcesWakeThem) {
    Ground();
    Rigidbody* rb = Box("Box", {0, 0.5f, 0});
    Start();
    // 0.2 s is short of the 0.4 s of rest that sleep takes; the next 0.5 s bring the total to 0.7
    // s.
    Steps(StepsFor(0.2f));
    EXPECT_FALSE(rb->IsSleeping());
    Steps(StepsFor(0.5f));
    EXPECT_TRUE(rb->IsSleeping()) << "0.4 s at rest";
    rb->gameObject()->AddComponent<MeshCollider>();  // no mesh yet: must not rebuild the body every step
    Steps(StepsFor(1.0f));
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    // Waking takes effect in AddForce itself, before a step has run. A body left asleep would miss
    // the impulse.
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    EXPECT_GT(rb->velocity().y, 1.0f);
}

TEST_F(FreeBodyTest, InterpolatedTransformsBlendTheLastTwoSteps) {
    Rigidbody* rb = Floating({0, 0, 0});
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    UseStep(0.04f);
    frameSeconds = 0.02f;
    // Frames of 0.02 s against steps of 0.04 s put two frames to a step. The clock and
    // frameSeconds must be given the same length.
    loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(0.02));
    loop->SetScene(scene.get());
    Start();
    rb->SetVelocity({1, 0, 0});
    RunFrames(4);  // two steps done
    float physics = rb->position().x;
    float shown = rb->transform()->position().x;
    EXPECT_LT(shown, physics);
    // The blend may lag the newest pose by at most one step, which at 1 m/s is 0.04 m.
    EXPECT_GE(shown, physics - 0.04f - 1e-5f);
}

// Turns its object once in Update, as the motorbike's lean does, then clears hasChanged as another
// reader of the flag would.
struct Leaner : Component {
    float roll = 60.5f;
    // Makes the turn a one-off: the test raises it when the write should happen, and Update lowers
    // it again.
    bool pending = true;
    void Update() override {
        if (!pending) return;
        pending = false;
        transform()->SetRotation(Quaternion::Euler(0, 0, roll));
        // With the flag already down when physics next looks, the body has to learn of the write
        // by some other means than hasChanged.
        transform()->hasChanged = false;
    }
};

TEST_F(FreeBodyTest, TransformWritesBetweenStepsReachTheBodyInEveryInterpolationMode) {
    UseStep(0.04f);
    frameSeconds = 0.02f;
    loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(0.02));
    loop->SetScene(scene.get());
    const RigidbodyInterpolation modes[] = {RigidbodyInterpolation::None, RigidbodyInterpolation::Interpolate,
                                            RigidbodyInterpolation::Extrapolate};
    std::vector<Rigidbody*> bodies;
    std::vector<Leaner*> leaners;
    for (int i = 0; i < 3; ++i) {
        // Placed 5 m apart so that the three bodies, one for each mode, don't touch.
        Rigidbody* rb = Floating({float(i) * 5.0f, 10, 0});
        rb->interpolation = modes[i];
        rb->angularDrag = 0.0f;
        leaners.push_back(rb->gameObject()->AddComponent<Leaner>());
        // Holds the turn back until the bodies are moving, so the write also tests that velocity
        // survives it.
        leaners.back()->pending = false;
        bodies.push_back(rb);
    }
    Start();
    for (Rigidbody* rb : bodies) rb->SetVelocity({0, 0, 2});
    RunFrames(3);  // the write lands on a frame without a step
    for (Leaner* l : leaners) l->pending = true;
    RunFrames(4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Rigidbody* rb = bodies[static_cast<std::size_t>(i)];
        EXPECT_NEAR(rb->rotation().eulerAngles().z, 60.5f, 0.01f) << "the body took the written roll";
        EXPECT_NEAR(rb->transform()->eulerAngles().z, 60.5f, 0.01f);
        EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-4f) << "a teleport keeps the velocity";
        // A step covers 0.08 m at 2 m/s. The tolerance allows the drawn pose to lag or lead by
        // part of a step, but not to stay behind at the place of the write.
        EXPECT_NEAR(rb->transform()->position().z, rb->position().z, 0.05f);
    }
}

TEST_F(FreeBodyTest, PhysicsMovesSetHasChangedForOtherReaders) {
    Rigidbody* rb = Floating();
    Start();
    rb->SetVelocity({1, 0, 0});
    Steps(1);
    // Cleared after a first step, so the flag seen below can come only from the second.
    rb->transform()->hasChanged = false;
    Steps(1);
    EXPECT_TRUE(rb->transform()->hasChanged);
}

TEST_F(FreeBodyTest, LateUpdateFollowersReadTheDrawnInterpolatedPose) {
    struct Follower : Component {
        Vector3 seen;
        void LateUpdate() override { seen = transform()->position(); }
    };
    // A step lasts a little over two frames, so the blend lands at a different fraction from frame
    // to frame.
    UseStep(0.035f);
    frameSeconds = 1.0 / 60.0;
    loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(1.0 / 60.0));
    loop->SetScene(scene.get());
    Rigidbody* rb = Floating({0, 0, 0});
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    auto* follower = rb->gameObject()->AddComponent<Follower>();
    Start();
    rb->SetVelocity({0, 0, 30});
    for (int frame = 0; frame < 12; ++frame) {
        RunFrames(1);
        // The body covers 0.5 m a frame. If the blended pose were written after LateUpdate, the
        // follower would be a whole frame behind, far beyond this tolerance.
        EXPECT_NEAR(follower->seen.z, rb->transform()->position().z, 1e-4f) << frame;
    }
}

// Turns its body a little about its own forward axis every frame, as the motorbike's lean does, and
// notes where FixedUpdate finds it.
struct EveryFrameLeaner : Component {
    Rigidbody* body = nullptr;
    float worstFixedGap = 0.0f;
    void Update() override {
        // Multiplying on the right turns about the body's own axis. Since this reads the drawn
        // pose and writes it back, physics must take the turn without also taking the blended,
        // older position.
        transform()->SetRotation(transform()->rotation() * Quaternion::AngleAxis(0.5f, Vector3::forward()));
    }
    void FixedUpdate() override {
        // Keeps the largest gap over the whole run, since a mismatch in one step could be gone by
        // the end.
        worstFixedGap = std::max(worstFixedGap, Vector3::Distance(transform()->position(), body->position()));
    }
};

TEST_F(FreeBodyTest, AnInterpolatedBodyTurnedByHandEveryFrameStillMovesInEveryFrame) {
    UseStep(0.0175f);  // does not divide the frame: some frames have no step
    frameSeconds = 1.0 / 60.0;
    loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(1.0 / 60.0));
    loop->SetScene(scene.get());
    Rigidbody* rb = Floating({0, 0, 0});
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    rb->angularDrag = 0.0f;
    auto* leaner = rb->gameObject()->AddComponent<EveryFrameLeaner>();
    leaner->body = rb;
    Start();
    rb->SetVelocity({0, 0, 30});
    RunFrames(3);
    int framesWithoutStep = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const float before = rb->transform()->position().z;
        const float fixedTime = Time::fixedTime();
        RunFrames(1);
        // Fixed time stands still when a frame runs no step. At 0.0175 s a step, 40 frames hold
        // about 38 steps, and the check after the loop makes sure such frames did occur.
        if (Time::fixedTime() == fixedTime) ++framesWithoutStep;
        // 0.5 m a frame at 30 m/s; a body put back where it was drawn would stand still.
        EXPECT_GT(rb->transform()->position().z - before, 0.3f) << frame;
        EXPECT_LT(rb->transform()->position().z, rb->position().z + 1e-4f) << "drawn behind the physics pose";
    }
    EXPECT_GT(framesWithoutStep, 0);
    // Three frames before the loop and 40 in it, at half a degree each, make 21.5 degrees.
    EXPECT_NEAR(rb->rotation().eulerAngles().z, 43 * 0.5f, 0.05f) << "every turn reached the body";
    EXPECT_NEAR(rb->velocity().z, 30.0f, 1e-3f);
    EXPECT_LT(leaner->worstFixedGap, 1e-4f) << "FixedUpdate sees the physics pose";
}

class KinematicTest : public PhysicsScene {};

TEST_F(KinematicTest, AKinematicBodyMovedEveryStepPushesADynamicBox) {
    Ground();
    Rigidbody* pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
    pusher->isKinematic = true;
    Rigidbody* box = Box("Box", {0, 0.5f, 0});
    class Mover : public Component {
    public:
        Rigidbody* body = nullptr;
        void FixedUpdate() override {
            // Aims one step ahead of where the body is now, 0.04 m at 0.02 s, so the pusher
            // advances at 2 m/s.
            body->MovePosition(body->position() + Vector3{2.0f * Time::deltaTime(), 0, 0});
        }
    };
    pusher->gameObject()->AddComponent<Mover>()->body = pusher;
    Start();
    Steps(StepsFor(3.0f));
    EXPECT_NEAR(pusher->position().x, 3.0f, 1e-3f);
    // The pusher ends at x = 3 with its face at 3.5, so a box just touching it has its centre near
    // 4. The bound leaves room for some overlap.
    EXPECT_GT(box->position().x, 3.4f) << "pushed ahead of the kinematic body";
    EXPECT_NEAR(pusher->velocity().x, 2.0f, 1e-3f) << "the implied velocity";
}

TEST_F(KinematicTest, AParkedBodyTakesInWhatChangedWhileItWasOut) {
    Rigidbody* rb = Box("Car", {0, 0.5f, 0});
    rb->isKinematic = true;
    Start();
    Steps(1);
    rb->detectCollisions = false;
    Steps(2);
    // Parked: nothing finds it, so its collider is looked at again only when it comes back.
    rb->GetComponent<BoxCollider>()->size = {6, 1, 1};
    rb->gameObject()->layer = 9;
    // The new box spans x = 7 to 13. A ray at x = 12 hits it, but would miss the old 1 m wide box
    // at the same place.
    rb->transform()->SetPosition({10, 0.5f, 0});
    Steps(2);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({12, 5, 0}, Vector3::down(), hit, 10.0f));
    rb->detectCollisions = true;
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({12, 5, 0}, Vector3::down(), hit, 10.0f)) << "the wider box, where it went";
    EXPECT_EQ(hit.rigidbody, rb);
    // The mask has the bit for layer 9 cleared, so a miss here shows that the layer written while
    // parked was taken in.
    EXPECT_FALSE(Physics::Raycast({12, 5, 0}, Vector3::down(), hit, 10.0f, ~(1 << 9))) << "on its new layer";
}

TEST_F(KinematicTest, AChildColliderMovedInUpdateReachesTheBodysShape) {
    Rigidbody* rb = Box("Car", {0, 0.5f, 0});
    rb->isKinematic = true;
    GameObject* bumper = scene->CreateGameObject("Bumper", rb->transform());
    bumper->AddComponent<BoxCollider>();
    bumper->transform()->SetLocalPosition({0, 0, 3});
    class Slide : public Component {
    public:
        bool done = false;
        void Update() override {
            // Waits until the shape has been built with the child at z = 3, so the move has to
            // update an existing shape.
            if (done || Time::frameCount() < 3) return;
            transform()->SetLocalPosition({0, 0, 6});
            done = true;
        }
    };
    bumper->AddComponent<Slide>();
    Start();
    Steps(6);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 3}, Vector3::down(), hit, 10.0f));
    ASSERT_TRUE(Physics::Raycast({0, 5, 6}, Vector3::down(), hit, 10.0f));
    // The hit must name the child's collider, although its box belongs to the parent's body.
    EXPECT_EQ(hit.collider->gameObject(), bumper);
}

TEST_F(KinematicTest, AKinematicBodyLeftAloneStillTakesInSettingsAndMovesAndSettlesAfterAMove) {
    Rigidbody* rb = Box("Car", {0, 0.5f, 0});
    rb->isKinematic = true;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    Start();
    Steps(5);  // nothing touches it: the steps pass it by
    RaycastHit hit;
    rb->detectCollisions = false;
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10.0f));
    rb->detectCollisions = true;
    Steps(1);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10.0f));
    rb->MovePosition({4, 0.5f, 0});
    // One step carries out the move and the next leaves both stored poses at the target.
    Steps(3);
    // The step after the move makes it the last two poses, so the drawn pose is the target, not a blend.
    EXPECT_EQ(rb->transform()->position(), Vector3(4, 0.5f, 0));
    ASSERT_TRUE(Physics::Raycast({4, 5, 0}, Vector3::down(), hit, 10.0f));
    EXPECT_EQ(hit.rigidbody, rb);
}

TEST_F(KinematicTest, AMovedKinematicBodyHasTheVelocityOfItsMoveAndNoneOnceItStops) {
    Rigidbody* rb = Box("Turntable", {0, 0.5f, 0});
    rb->isKinematic = true;
    Start();
    Steps(1);
    rb->MovePosition({0.1f, 0.5f, 0});
    rb->MoveRotation(Quaternion::Euler(0, 10, 0));
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 0.1f / step, 1e-3f);
    // Ten degrees in 0.02 s is about 8.7 rad/s, more than the 7 that a dynamic body is held to in
    // AngularSpeedIsCappedAtTheMaximum, so the implied spin must not be clipped.
    EXPECT_NEAR(rb->angularVelocity().y, 10.0f * Mathf::Deg2Rad / step, 1e-3f);
    rb->MovePosition({0.2f, 0.5f, 0});  // on along X, not turning
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 0.1f / step, 1e-3f);
    EXPECT_EQ(rb->angularVelocity(), Vector3::zero());
    // With no new target the implied velocity has to fall back to exactly zero; a leftover value
    // would go on pushing whatever touches the body.
    Steps(2);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
}

TEST_F(KinematicTest, KinematicBodiesIgnoreForcesAndGravity) {
    Rigidbody* rb = Box("Car", {0, 5, 0});
    rb->isKinematic = true;
    Start();
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_EQ(rb->position().y, 5.0f);
}

TEST_F(KinematicTest, TurningKinematicStopsTheBodyAndBackLetsItFall) {
    Rigidbody* rb = Box("Car", {0, 5, 0});
    Start();
    Steps(10);
    // After ten steps the body falls at about 2 m/s. The switch must discard that speed, not keep
    // it for later.
    rb->isKinematic = true;
    Steps(1);
    EXPECT_EQ(rb->velocity().y, 0.0f);
    float y = rb->position().y;
    Steps(10);
    EXPECT_EQ(rb->position().y, y);
    rb->isKinematic = false;
    // The margin is thin. With velocity advanced before position, ten steps give 0.2 - 9.81 *
    // 0.0004 * 55 = -0.016 m, just below the start.
    rb->SetVelocity({0, 1, 0});
    Steps(10);
    EXPECT_LT(rb->position().y, y);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

class TunnellingTest : public PhysicsScene {
protected:
    void SetUp() override {
        // The base fixture goes first because UseStep changes what it sets up. The longer step
        // widens the jump between poses, which is what lets a body skip thin geometry.
        PhysicsScene::SetUp();
        UseStep(0.035f);
    }
};

TEST_F(TunnellingTest, AFastSmallBoxDoesNotPassAThinWall) {
    Ground({0.1f, 20, 20}, {10, 0, 0});
    Rigidbody* box = Box("Bullet", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    box->useGravity = false;
    Start();
    // A step covers 3.5 m, so the poses would be x = 7 and then 10.5, and the 0.5 m box overlaps
    // the 0.1 m wall in neither. Stopping it takes a test along the path.
    box->SetVelocity({100, 0, 0});
    Steps(20);
    EXPECT_LT(box->position().x, 10.0f);
}

TEST_F(TunnellingTest, ABodyWhoseCentreOfMassSitsAtTheFloorStillSlidesFast) {
    // The swept sphere starts inside the ground; that must not hold the body where it is.
    Ground({400, 1, 400});
    Rigidbody* sled = Box("Sled", {0, 0.225f, 0}, {0.4f, 0.45f, 1.5f}, 600.0f);
    // The box's underside is at y = 0, so the centre of mass ends up 0.025 m above the floor.
    sled->centerOfMass = {0, -0.2f, 0};
    Start();
    sled->SetVelocity({0, -0.5f, 30});
    Steps(10);
    // Ten steps at 30 m/s cover 10.5 m; the bound allows for what friction takes.
    EXPECT_GT(sled->position().z, 8.0f);
}

TEST_F(TunnellingTest, ABoxDroppedFromFiftyMetresLandsOnTheTerrain) {
    GameObject* go = scene->CreateGameObject("Terrain");
    // The terrain extends from its origin towards positive X and Z, so half its size is taken off
    // to centre it under the box.
    go->transform()->SetPosition({-50, 0, -50});
    auto* terrain = go->AddComponent<TerrainCollider>();
    terrain->resolution = 3;
    terrain->size = {100, 10, 100};
    // Resolution counts samples along a side, so 3 needs 3 * 3 = 9 heights.
    terrain->heights.assign(9, 0.0f);
    // It lands at about 31 m/s after 3.2 s, moving 1.09 m a step, more than its own height.
    Rigidbody* box = Box("Box", {0, 50, 0});
    Start();
    Steps(StepsFor(5.0f));
    EXPECT_NEAR(box->position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

class SeamTest : public PhysicsScene {
protected:
    // Settled on the ground, then pushed along it at 20 m/s: no bounce, no spin, no sinking.
    void ExpectASmoothSlide(Rigidbody* box) {
        Start();
        // Lets the landing die away first, so that its bounce doesn't count towards the worst
        // values.
        Steps(20);
        box->SetVelocity({0, 0, 20});
        float worstVertical = 0.0f, worstSpin = 0.0f;
        for (int i = 0; i < 40; ++i) {
            Steps(1);
            // Tracked over 40 steps, or 14 m at a 0.0175 s step, because a bump at one seam may
            // have faded by the end.
            worstVertical = std::max(worstVertical, std::fabs(box->velocity().y));
            worstSpin = std::max(worstSpin, box->angularVelocity().magnitude());
        }
        EXPECT_LT(worstVertical, 0.2f);
        EXPECT_LT(worstSpin, 1.0f);
        EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
    }
};

TEST_F(SeamTest, ABoxSlidesOverTriangleSeamsWithoutBumping) {
    UseStep(0.0175f);
    auto mesh = std::make_shared<CollisionMesh>();
    const int rows = 200;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= 4; ++i) mesh->vertices.push_back({-5.0f + 2.5f * i, 0, -10.0f + 1.0f * j});
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < 4; ++i) {
            // Rows hold 5 vertices, so b is the same column one row on. Both triangles wind so
            // that their normals point up, and they share the diagonal from a to b + 1.
            int a = j * 5 + i, b = a + 5;
            mesh->indices.insert(mesh->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    scene->CreateGameObject("Road")->AddComponent<MeshCollider>()->sharedMesh = mesh;
    Rigidbody* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 10.0f);
    ExpectASmoothSlide(box);
}

TEST_F(SeamTest, ABoxSlidesOverHeightFieldSeamsWithoutBumping) {
    // The height field's seam table is built only when the box first lands on it.
    UseStep(0.0175f);
    GameObject* go = scene->CreateGameObject("Terrain");
    go->transform()->SetPosition({-50, 0, -50});
    auto* terrain = go->AddComponent<TerrainCollider>();
    // 101 samples over 100 m make 1 m cells, the same seam spacing along the slide as the mesh
    // above.
    terrain->resolution = 101;
    terrain->size = {100, 10, 100};
    terrain->heights.assign(101 * 101, 0.0f);
    Rigidbody* box = Box("Box", {0, 0.5f, -20}, {1, 1, 1}, 10.0f);
    ExpectASmoothSlide(box);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

using DepenetrationTest = PhysicsScene;

TEST_F(DepenetrationTest, ASunkenBodyRisesNoFasterThanItsLimit) {
    struct Case {
        float limit;
        float worstRisePerStep;
    };
    // The allowed rise is the limit times the 0.02 s step plus 20 percent: 0.024 m and 0.24 m a
    // step.
    for (Case c : {Case{1.0f, 1.0f * 0.02f * 1.2f}, Case{10.0f, 10.0f * 0.02f * 1.2f}}) {
        // One test gets one fixture, so the scene is rebuilt by hand for each case. TearDown comes
        // first because SetUp has already run, and the pairs stay balanced at the end.
        TearDown();
        SetUp();
        Ground();
        // Its centre is level with the ground surface, so it is half a metre deep. At 1 m/s that
        // takes about 25 of the 50 steps to undo.
        Rigidbody* box = Box("Sunk", {0, 0.0f, 0});
        box->maxDepenetrationVelocity = c.limit;
        Start();
        float worst = 0.0f, y = box->position().y;
        for (int i = 0; i < 50; ++i) {
            Steps(1);
            worst = std::max(worst, box->position().y - y);
            y = box->position().y;
        }
        EXPECT_LE(worst, c.worstRisePerStep) << c.limit;
        EXPECT_NEAR(box->position().y, 0.5f, 0.05f) << "it still comes out: " << c.limit;
    }
}

}  // namespace
}  // namespace physics_test
