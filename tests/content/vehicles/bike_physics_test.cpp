// The physics step: brakes and grip, the power slide, the wheelie's lifted
// front wheel, the airborne pull-down and the surface table.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/fx/particle_system.hpp"
#include "motorbike_fixture.hpp"

namespace motorbike_test {
namespace {

using engine::KeyCode;
using game::BikeControl;

class BikePhysicsTest : public MotorbikeFixture {
protected:
    engine::WheelCollider& Front() { return *bike->Wheels[0].Collider; }
    engine::WheelCollider& Rear() { return *bike->Wheels[1].Collider; }
    // Gives null while the wheel has no dust object yet, so callers must check the result before
    // using it.
    engine::ParticleSystem* Dust(int wheel) {
        engine::GameObject* go = bike->ActiveParticles[static_cast<std::size_t>(wheel)].get();
        return go ? go->GetComponent<engine::ParticleSystem>() : nullptr;
    }
};

TEST_F(BikePhysicsTest, AtRestWithoutInputBothWheelsHold3000AndTheBrakeLocksBoth) {
    Build();
    EXPECT_LT(bike->Speed, 0.1f);
    EXPECT_TRUE(bike->Grounded);
    // With no input at rest, both wheels are braked so that the bike does not creep.
    EXPECT_EQ(Front().brakeTorque, 3000.0f);
    EXPECT_EQ(Rear().brakeTorque, 3000.0f);
    AccelerateTo(30.0f);
    Hold(KeyCode::W, true);
    RunFrames(2);
    EXPECT_EQ(Front().brakeTorque, 0.0f) << "throttle releases the hold";
    Hold(KeyCode::W, false);
    Hold(KeyCode::S, true);
    RunFrames(3);
    EXPECT_EQ(Front().brakeTorque, bike->BikeSettings.BrakePower);
    EXPECT_EQ(Rear().brakeTorque, bike->BikeSettings.BrakePower);
    EXPECT_EQ(bike->WantedRPM, 0.0f);
    // Gives the wheel time to lock before its rotation is sampled; the ten frames after that must
    // leave it nearly unchanged.
    RunFrames(20);
    float spin = bike->Wheels[0].Rotation;
    RunFrames(10);
    EXPECT_NEAR(bike->Wheels[0].Rotation, spin, 0.5f) << "the locked front wheel stops turning";
    int frames = 0;
    // The limit of 240 frames ends the loop for a bike that never stops, and that count then fails
    // the check for 180.
    while (bike->Speed > 2.0f && frames < 240) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_LT(frames, 180) << "stops from 30 within three seconds";
}

TEST_F(BikePhysicsTest, BrakingIntoATurnAtSpeedSlidesTheRearWheel) {
    Build();
    AccelerateTo(45.0f);
    // The S key brakes fully, so unlike a half brake on the axis it sets the brake flag together
    // with the full throttle.
    Hold(KeyCode::S, true);
    Hold(KeyCode::D, true);
    RunFrames(2);
    EXPECT_EQ(bike->Acceleration, 1.0f) << "full throttle ...";
    EXPECT_TRUE(bike->Braking) << "... and the brake: a power slide";
    Seconds(0.5f);
    EXPECT_GT(bike->Slip, 2.0f);
    // Grip is divided by the slip: at a slip of 2.5 the rear wheel keeps 40 percent of its
    // sideways stiffness.
    EXPECT_NEAR(Rear().sidewaysFriction.stiffness, bike->BikeSettings.Stiffness / bike->Slip, 1e-5f);
    EXPECT_EQ(Front().sidewaysFriction.stiffness, bike->BikeSettings.Stiffness) << "only the rear loosens";
}

TEST_F(BikePhysicsTest, BelowThirtyFiveTheRearGripRecoversSlowly) {
    Build();
    // The slip is set directly, so the recovery can be watched at rest without performing a slide
    // first.
    bike->Slip = 3.0f;
    bike->Braking = true;
    Hold(KeyCode::LeftShift, true);
    Hold(KeyCode::S, true);
    RunFrames(1);
    float before = bike->Slip;
    RunFrames(10);
    EXPECT_LT(bike->Slip, before);
    // Ten steps of 0.02 take off 0.2, from 3.0 to about 2.8. The bound is loose because frames and
    // physics steps do not match one to one.
    EXPECT_GT(bike->Slip, 2.5f) << "0.02 a step at rest, so about a fifth of the way in ten steps";
}

TEST_F(BikePhysicsTest, InAWheelieTheFrontWheelCountsAsAirborne) {
    Build();
    AccelerateTo(40.0f);
    Hold(KeyCode::W, true);
    Hold(KeyCode::F, true);
    Seconds(1.0f);
    ASSERT_GT(bike->Wheelie, 0.0f);
    const BikeControl::WheelComponent& front = bike->Wheels[0];
    // Full travel means the axle sits the whole suspension distance below its start height.
    EXPECT_FLOAT_EQ(front.Axle->localPosition().y, front.StartPos.y - bike->BikeWheels.Setting.Distance)
        << "the front axle hangs at full travel";
    EXPECT_TRUE(Front().isGrounded()) << "while its collider still touches";
    EXPECT_TRUE(bike->Grounded) << "Grounded follows the rear wheel";
    // Passes if the front wheel has no dust object at all or if its emission is switched off.
    EXPECT_FALSE(Dust(0) && Dust(0)->emissionEnabled) << "no dust from the lifted wheel";
}

TEST_F(BikePhysicsTest, WithBothWheelsInTheAirTheBodyIsPulledDown) {
    Build();
    bike->transform()->SetPosition({0, 30, 0});
    body->SetVelocity(Vector3::zero());
    RunFrames(3);
    EXPECT_FALSE(Front().isGrounded());
    EXPECT_FALSE(Rear().isGrounded());
    EXPECT_FALSE(bike->Grounded);
    // In the air the body gets its own centre of mass and a lower angular drag, 1 instead of the
    // 10 used for riding.
    EXPECT_EQ(body->centerOfMass, Vector3(0, 0.2f, 0));
    EXPECT_EQ(body->angularDrag, 1.0f);
    // The baseline is taken after the first frames, once the airborne state is established, and 12
    // frames make 0.2 seconds.
    float v0 = body->velocity().y;
    RunFrames(12);
    float a = (body->velocity().y - v0) / (12.0f / 60.0f);
    // 10000 N from each airborne wheel in every step (about 57 steps in 60 frames).
    float pull = 2.0f * 10000.0f / body->mass * (1.0f / 60.0f) / MotorbikeFixture::Step;
    // At about 57 steps in 60 frames the last factor of the pull is about 0.95, so the body gains
    // a little less than 20000 divided by its mass on top of gravity.
    EXPECT_NEAR(a, -9.81f - pull, 3.0f);
    // Long enough to fall from a height of 30, land and return to the riding values.
    Seconds(4.0f);
    EXPECT_TRUE(bike->Grounded);
    EXPECT_EQ(body->centerOfMass, bike->BikeSettings.ShiftCenter) << "riding values back after landing";
    EXPECT_EQ(body->angularDrag, 10.0f);
}

TEST_F(BikePhysicsTest, SandThrowsDustButAnUnknownSurfaceStaysQuietUnlessSkidding) {
    Build(content::MotorbikeBuilder::SandTag);
    AccelerateTo(20.0f);
    Hold(KeyCode::W, true);
    Seconds(0.5f);
    ASSERT_TRUE(Dust(1));
    EXPECT_TRUE(Dust(1)->emissionEnabled);
    // Entry 1 of the surface table belongs to sand and supplies both the dust colour and the
    // ground sound.
    EXPECT_EQ(Dust(1)->startColor, bike->BikeSettings.HitGroundData[1].BrakeColor);
    auto* sound = bike->ActiveParticles[1]->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->clip, bike->BikeSettings.HitGroundData[1].GroundSound);
}

TEST_F(BikePhysicsTest, UnknownSurfaceThrowsNoDustWhileRolling) {
    // A tag without an entry in the surface table.
    Build("Grass");
    AccelerateTo(20.0f);
    Hold(KeyCode::W, true);
    Seconds(0.5f);
    ASSERT_TRUE(Dust(1)) << "the dust object is made on the first contact";
    EXPECT_FALSE(Dust(1)->emissionEnabled);
    EXPECT_FALSE(bike->ActiveParticles[1]->GetComponent<engine::AudioSource>()->isPlaying());
    // Releasing the throttle and pulling the handbrake makes the rear wheel skid, which is what
    // turns on the emission checked below.
    Hold(KeyCode::W, false);
    Hold(KeyCode::LeftShift, true);
    RunFrames(3);
    EXPECT_TRUE(Dust(1)->emissionEnabled) << "a skidding rear wheel smokes on any surface";
}

TEST_F(BikePhysicsTest, SteeringLockFallsWithSpeedAboveMaxSteerAngle) {
    Build();
    Hold(KeyCode::D, true);
    // Half a second lets the steering reach its full lock before it is measured.
    RunFrames(30);
    EXPECT_NEAR(Front().steerAngle, bike->BikeSettings.MaxSteerAngle, 0.01f) << "full lock at rest";
    EXPECT_EQ(Rear().steerAngle, 0.0f);
    Hold(KeyCode::D, false);
    AccelerateTo(61.0f);
    Hold(KeyCode::D, true);
    RunFrames(30);
    // At a speed of 61 the divisor is about 2.03, which leaves roughly half the lock. The
    // tolerance allows for the speed changing between the steering update and this reading.
    EXPECT_NEAR(Front().steerAngle, bike->BikeSettings.MaxSteerAngle / (bike->Speed / 30.0f), 0.6f);
}

}  // namespace
}  // namespace motorbike_test
