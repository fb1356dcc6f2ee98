/*
 * Checks wheel physics by building a boxy vehicle on flat ground, stepping the scene and reading
 * back body motion, wheel speed, slip and ground hits. Build creates the ground, body and wheels
 * and stores pointers to them, so it has to run before Brake, Rear or ForwardSpeed. Torques and
 * steering angles set on the wheels take effect in the steps that follow, and the checks then read
 * the result. Tests that need several vehicles rerun TearDown and SetUp themselves and empty the
 * wheel list, because one fixture object serves the whole test body. The last test builds its own
 * leaning two-wheeler instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/wheel_collider.hpp"
#include "physics_test_scene.hpp"
#include "support/allocation_counter.hpp"

namespace physics_test {
namespace {

// A 600 kg box on four wheels whose rest ride puts the body origin 0.5 m above flat ground.
class WheelTest : public PhysicsScene {
protected:
    static constexpr float Radius = 0.35f;

    void SetUp() override {
        PhysicsScene::SetUp();
        UseStep(0.0175f);
    }
    // Appends to the wheel list without emptying it, so a second call in one test needs
    // wheels.clear() first, or index 0 would still point at a wheel of the earlier vehicle.
    void Build(float spring = 35000.0f, float y = 0.5f) {
        Ground({400, 1, 400});
        chassis = Box("Chassis", {0, y, 0}, {1.6f, 0.4f, 3.6f}, 600.0f);
        // The order matters: indices 0 and 1 are the front pair that tests steer, 2 and 3 the rear
        // pair that Rear drives, with negative x first in each pair.
        const Vector3 corners[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
        for (Vector3 c : corners) {
            GameObject* go = scene->CreateGameObject("Wheel", chassis->transform());
            go->transform()->SetLocalPosition(c);
            auto* w = go->AddComponent<WheelCollider>();
            w->radius = Radius;
            // At a ride height of 0.5 the wheel centre sits one radius, 0.35, above the ground,
            // which leaves 0.15 between it and its mount: half of the travel set here.
            w->suspensionDistance = 0.3f;  // rests 0.15 m below full compression
            w->suspensionSpring.spring = spring;
            wheels.push_back(w);
        }
        Start();
    }
    void Brake(float torque) {
        for (WheelCollider* w : wheels) w->brakeTorque = torque;
    }
    void Rear(float motor) {
        wheels[2]->motorTorque = motor;
        wheels[3]->motorTorque = motor;
    }
    // Projects the velocity onto the body's own forward axis, so side slip and bouncing do not
    // count and rolling backwards reads negative.
    float ForwardSpeed() const { return Vector3::Dot(chassis->velocity(), chassis->transform()->forward()); }

    Rigidbody* chassis = nullptr;
    std::vector<WheelCollider*> wheels;
};

// The layout is symmetric, so each wheel should get 600 / 4 = 150 kg. The sum has a much tighter
// tolerance than the shares: the split may vary a little, but no mass may be lost.
TEST_F(WheelTest, SprungMassesShareTheBodyMass) {
    Build();
    Steps(1);
    float total = 0.0f;
    for (WheelCollider* w : wheels) {
        EXPECT_NEAR(w->sprungMass(), 150.0f, 0.5f);
        total += w->sprungMass();
    }
    EXPECT_NEAR(total, 600.0f, 1e-2f);
}

TEST_F(WheelTest, RestsAtTheTargetPositionWhateverTheSpringRate) {
    for (float spring : {5000.0f, 50000.0f})
        for (float h : {0.0175f, 0.035f}) {
            // The framework has already run SetUp once, so each pass first tears down the current
            // scene. The step length is set after SetUp because SetUp puts it back to 0.0175.
            TearDown();
            SetUp();
            UseStep(h);
            wheels.clear();
            // Starts 0.05 m above the expected rest height, so the suspension has to settle
            // instead of starting in balance.
            Build(spring, 0.55f);
            Brake(1000.0f);
            Steps(StepsFor(5.0f));
            EXPECT_NEAR(chassis->position().y, 0.5f, 0.01f) << spring << " " << h;
            EXPECT_LT(chassis->velocity().magnitude(), 1e-3f) << spring << " " << h;
            WheelHit hit;
            ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
            EXPECT_TRUE(wheels[0]->isGrounded());
            // A quarter of the weight is 150 * 9.81 = 1471.5 N, and the tolerance allows about a
            // tenth of that.
            EXPECT_NEAR(hit.force, 150.0f * 9.81f, 150.0f) << "each wheel carries a quarter of the weight";
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
            EXPECT_EQ(hit.collider->name(), "Ground");
            Vector3 p;
            Quaternion q;
            wheels[0]->GetWorldPose(p, q);
            EXPECT_NEAR(p.y, Radius, 0.02f) << "the wheel centre sits one radius above the ground";
        }
}

TEST_F(WheelTest, BrakedVehicleStaysStillOnASlopeItCanHold) {
    for (float h : {0.0175f, 0.035f}) {
        TearDown();
        SetUp();
        UseStep(h);
        wheels.clear();
        // A 10 degree slope, as gravity tilted toward -Z.
        float a = 10.0f * Mathf::Deg2Rad;
        // The ground stays level. About 9.66 m/s² presses the vehicle down and 1.70 m/s² pulls it
        // backwards, which the locked tyres must resist.
        Physics::SetGravity({0, -9.81f * std::cos(a), -9.81f * std::sin(a)});
        Build();
        Brake(1000.0f);
        chassis->sleepThreshold = 0.0f;  // held by the tyres, not by sleeping
        Steps(StepsFor(2.0f));
        EXPECT_LT(chassis->velocity().magnitude(), 1e-3f) << h;
        // Distance over five seconds catches a slow creep that the speed check would let through:
        // 0.9 mm/s passes the limit above but adds up to 4.5 mm, over the 1 mm allowed here.
        Vector3 start = chassis->position();
        Steps(StepsFor(5.0f));
        EXPECT_LT(Vector3::Distance(chassis->position(), start), 1e-3f) << h;
    }
}

TEST_F(WheelTest, MotorTorqueAcceleratesAndRpmMatchesGroundSpeedWhenRolling) {
    Build();
    Steps(StepsFor(1.0f));
    Rear(300.0f);
    // Only two steps, so that the slip is read while the driven wheels are still spinning up
    // faster than the ground passes.
    Steps(2);
    WheelHit hit;
    ASSERT_TRUE(wheels[2]->GetGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, 0.0f) << "spinning up reads negative";
    EXPECT_GT(wheels[2]->rpm(), 0.0f);
    Steps(StepsFor(3.0f));
    EXPECT_GT(ForwardSpeed(), 3.0f);
    // The motor is released before the comparison, because a driven wheel turns faster than the
    // ground speed alone would make it.
    Rear(0.0f);
    Steps(StepsFor(1.0f));
    float v = ForwardSpeed();
    ASSERT_GT(v, 1.0f);
    // Speed divided by the circumference gives turns per second, times 60 for rpm. At 10 m/s: 10 /
    // 2.199 = 4.55 turns per second, or about 273 rpm.
    float expected = v / (2.0f * Mathf::PI * Radius) * 60.0f;
    for (WheelCollider* w : wheels) EXPECT_NEAR(w->rpm(), expected, expected * 0.02f);
}

// The front pair steers while the rear pair keeps driving. A right turn shows both as a move
// toward +X and as a yaw rate that is still positive at the end.
TEST_F(WheelTest, SteeringTurnsTheVehicleRight) {
    Build();
    Steps(StepsFor(1.0f));
    Rear(300.0f);
    wheels[0]->steerAngle = 20.0f;
    wheels[1]->steerAngle = 20.0f;
    Steps(StepsFor(4.0f));
    EXPECT_GT(chassis->position().x, 1.0f);
    EXPECT_GT(chassis->angularVelocity().y, 0.1f) << "positive yaw turns right";
}

TEST_F(WheelTest, SlidingSidewaysReportsSlipAndIsSlowed) {
    Build();
    Steps(StepsFor(1.0f));
    chassis->SetVelocity({5, 0, 0});
    // A single step, so that the slip is read while the body still moves at nearly the full 5 m/s.
    Steps(1);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_GT(hit.sidewaysSlip, 0.5f) << "sliding right reads positive, atan(5) past the asymptote";
    EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 1e-4f);
    EXPECT_LT(chassis->velocity().x, 5.0f);
    Steps(StepsFor(2.0f));
    EXPECT_LT(std::fabs(chassis->velocity().x), 0.05f);
}

TEST_F(WheelTest, StiffnessBelowOneSlidesOnACrossSlopeThatFullGripHolds) {
    // A 25 degree cross slope (gravity tilted toward +X): full grip holds it, half grip does not.
    float a = 25.0f * Mathf::Deg2Rad;
    // Standing still here takes a side force of tan 25°, about 0.47 times the load. The full-grip
    // tyres must supply that, and the reduced ones must fail to.
    Physics::SetGravity({9.81f * std::sin(a), -9.81f * std::cos(a), 0});
    Build();
    Brake(1000.0f);
    Steps(StepsFor(2.0f));
    // The reference is taken after two seconds of settling, since the body may shift a little
    // before the tyres hold it.
    float held = chassis->position().x;
    Steps(StepsFor(1.0f));
    EXPECT_NEAR(chassis->position().x, held, 1e-3f);
    for (WheelCollider* w : wheels) w->sidewaysFriction.stiffness = 0.35f;
    chassis->WakeUp();  // it fell asleep while held
    Steps(StepsFor(1.0f));
    EXPECT_GT(chassis->position().x, held + 0.1f);
}

TEST_F(WheelTest, ABrakedWheelIsHeldAgainstItsOwnMotor) {
    Build();
    Brake(8000.0f);
    Rear(10000.0f);  // more than the brake: the brake still wins, as the reference's wheels do
    Steps(StepsFor(2.0f));
    EXPECT_LT(chassis->velocity().magnitude(), 0.01f);
    // Exact zero is intended: the wheel has to be locked, not just turning slowly.
    EXPECT_EQ(wheels[2]->rpm(), 0.0f);
}

TEST_F(WheelTest, BrakeLockStopsTheWheelAndSkids) {
    Build();
    Steps(StepsFor(1.0f));
    chassis->SetVelocity({0, 0, 20});
    for (WheelCollider* w : wheels) {
        w->brakeTorque = 1e5f;
    }
    Steps(1);
    EXPECT_EQ(wheels[0]->rpm(), 0.0f);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    // A locked wheel has no surface speed, so its slip is the whole ground speed: (20 - 0) / 20 =
    // 1. Braking reads positive, the opposite of spinning up.
    EXPECT_NEAR(hit.forwardSlip, 1.0f, 1e-3f);
    float before = ForwardSpeed();
    Steps(10);
    float decel = (before - ForwardSpeed()) / (10 * step);
    // The expected value is 0.5 * 9.81 * 680 / 600, about 5.56 m/s². Over ten steps of 0.0175 s
    // that is a loss of roughly 1 m/s.
    EXPECT_NEAR(decel, 0.5f * 9.81f * (600.0f + 80.0f) / 600.0f, 1.0f) << "asymptote value times the load";
}

TEST_F(WheelTest, AirborneWheelsHangAtFullDroopAndReportNoGround) {
    Build(35000.0f, 5.0f);
    // Without gravity the body stays at its starting height, so the wheel centre can be checked
    // against 5.0 - 0.3 = 4.7.
    chassis->useGravity = false;
    Steps(2);
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->isGrounded());
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
    Vector3 p;
    Quaternion q;
    wheels[0]->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 5.0f - 0.3f, 1e-3f);
    // With no ground to push against, motor torque must still spin the wheel.
    Rear(100.0f);
    Steps(10);
    EXPECT_GT(wheels[2]->rpm(), 0.0f);
}

TEST_F(WheelTest, DisabledWheelsApplyNothing) {
    Build();
    Steps(StepsFor(0.5f));
    for (WheelCollider* w : wheels) w->SetEnabled(false);
    Steps(StepsFor(1.0f));
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(wheels[0]->rpm(), 0.0f);
    // The limit lies between the ride height of 0.5 on working wheels and the 0.2 at which a box
    // 0.4 m tall lies on the ground.
    EXPECT_LT(chassis->position().y, 0.3f) << "the body settled on its own collider";
}

TEST_F(WheelTest, RaysSkipTheWholeVehicleAndFollowTheLayerMask) {
    Build();
    // A body of the vehicle's own (a rider's foot) hangs under the first wheel, clear of the chassis.
    GameObject* foot = scene->CreateGameObject("Foot", chassis->transform());
    // The chassis reaches 0.2 below its origin and the foot spans 0.3 to 0.4 below it, so it hangs
    // free, straight in the path of the first wheel's ray.
    foot->transform()->SetLocalPosition({-0.8f, -0.35f, 1.4f});
    foot->AddComponent<BoxCollider>()->size = {0.3f, 0.1f, 0.3f};
    // With a body of its own the foot is not part of the chassis body, so skipping only the
    // chassis would not be enough. Kinematic keeps it from falling.
    foot->AddComponent<Rigidbody>()->isKinematic = true;
    Steps(StepsFor(1.0f));
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->name(), "Ground") << "the ray passes through the vehicle's own bodies";

    GameObject* ground = scene->Find("Ground");
    ASSERT_NE(ground, nullptr);
    ground->layer = 9;
    // Every layer except 9, the one the ground was just moved to.
    for (WheelCollider* w : wheels) w->layerMask = ~(1 << 9);
    chassis->WakeUp();  // asleep at rest: its wheels are not updated
    Steps(2);
    EXPECT_FALSE(wheels[1]->isGrounded()) << "the ground's layer is masked out";
}

TEST_F(WheelTest, BrakingInATurnLosesSideGrip) {
    // Sliding sideways at 4 m/s while rolling at 15 m/s: locked wheels use their grip to brake, so less
    // is left for the side (friction ellipse).
    auto sideLoss = [this](float brake) {
        TearDown();
        SetUp();
        wheels.clear();
        Build();
        Steps(StepsFor(1.0f));
        chassis->SetVelocity({0, 0, 15});
        Steps(10);  // the wheels roll with the ground
        Vector3 v = chassis->velocity();
        // Only the sideways part is replaced. Keeping the forward and vertical speed leaves the
        // wheels rolling in step with the ground.
        chassis->SetVelocity({4, v.y, v.z});
        Brake(brake);
        Steps(3);
        return 4.0f - chassis->velocity().x;
    };
    float rolling = sideLoss(0.0f);
    float braking = sideLoss(1e5f);
    // Guards the ratio below: if the rolling vehicle lost almost no side speed, comparing the two
    // would prove nothing.
    EXPECT_GT(rolling, 0.1f);
    EXPECT_LT(braking, 0.8f * rolling);
}

TEST_F(WheelTest, GroundHitColliderIsAWeakHandle) {
    Build();
    Steps(StepsFor(0.5f));
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    ASSERT_TRUE(hit.collider);
    Object::DestroyImmediate(scene->Find("Ground"));
    EXPECT_FALSE(hit.collider) << "the hit outlived its collider";
    // No step has run since the ground was destroyed, so the wheel still reports its last contact,
    // but the collider in it must now read as empty.
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_FALSE(hit.collider);
}

TEST_F(WheelTest, AStepAllocatesNothingOnceRunning) {
    Build();
    Rear(100.0f);
    wheels[0]->steerAngle = 5.0f;
    // A second of driving first, so that buffers which grow on first use have reached their size
    // before counting starts.
    Steps(StepsFor(1.0f));
    PhysicsWorld& world = PhysicsWorld::Of(*scene);
    testing_support::allocations = 0;
    testing_support::countAllocations = true;
    // Steps the world directly and switches counting off before the check, so that allocations
    // made by the test code are not counted.
    for (int i = 0; i < 20; ++i) world.FixedStep(step);
    testing_support::countAllocations = false;
    EXPECT_EQ(testing_support::allocations, 0);
}

TEST_F(WheelTest, TwoRunsGiveIdenticalPoses) {
    auto run = [this] {
        TearDown();
        SetUp();
        wheels.clear();
        Build();
        Rear(200.0f);
        wheels[0]->steerAngle = wheels[1]->steerAngle = 10.0f;
        Steps(StepsFor(2.0f));
        return chassis->position();
    };
    Vector3 a = run();
    Vector3 b = run();
    // Compared exactly, not within a tolerance: the same inputs must give the same bits, and even
    // a tiny difference would grow over a longer run.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Turns its object to world up every step, as the motorbike does with its wheel objects.
class KeepWheelUpright : public Component {
public:
    void FixedUpdate() override { transform()->SetRotation(Quaternion::identity()); }
};

TEST_F(WheelTest, UprightWheelObjectsKeepTheRaysVerticalUnderALeaningBody) {
    Ground({400, 1, 400});
    Rigidbody* bike = Box("Bike", {0, 0.5f, 0}, {0.4f, 0.4f, 1.6f}, 200.0f);
    // Two wheels in line cannot hold the body up sideways. Freezing these axes keeps the 40 degree
    // lean for the whole test.
    bike->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    bike->transform()->SetRotation(Quaternion::Euler(0, 0, 40));
    std::vector<WheelCollider*> pair;
    for (float z : {0.7f, -0.7f}) {
        GameObject* go = scene->CreateGameObject("Wheel", bike->transform());
        go->transform()->SetLocalPosition({0, 0, z});
        go->AddComponent<KeepWheelUpright>();
        auto* w = go->AddComponent<WheelCollider>();
        w->radius = Radius;
        w->brakeTorque = 500.0f;
        pair.push_back(w);
    }
    Start();
    Steps(StepsFor(2.0f));
    for (WheelCollider* w : pair) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        // A ray that followed the lean would land well to the side: over a drop of 0.5 m, 0.5 *
        // tan 40° is about 0.42 m.
        EXPECT_NEAR(hit.point.x, w->transform()->position().x, 1e-3f) << "straight down, not along the lean";
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
    EXPECT_NEAR(bike->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(bike->rotation().eulerAngles().z, 40.0f, 0.01f);
}

}  // namespace
}  // namespace physics_test
