// Creation, gearbox, engine speed and torque, nitro: the drivetrain steps
// called directly on a built motorbike, and through the keys where the rule
// lives in the frame.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "motorbike_fixture.hpp"
#include "sdk/skidmarks/skidmark_emitter.hpp"

namespace motorbike_test {
namespace {

using game::BikeControl;

class BikeDrivetrainTest : public MotorbikeFixture {};

TEST_F(BikeDrivetrainTest, CreationMakesTwoCentredWheelCollidersWithTheTuning) {
    Build();
    ASSERT_EQ(bike->Wheels.size(), 2u);
    // Index 0 is the front wheel, which steers, and index 1 the rear wheel, which drives and
    // leaves skid marks.
    const BikeControl::WheelComponent& front = bike->Wheels[0];
    const BikeControl::WheelComponent& rear = bike->Wheels[1];
    EXPECT_FALSE(front.Drive);
    EXPECT_TRUE(rear.Drive);
    EXPECT_EQ(front.MaxSteer, bike->BikeSettings.MaxSteerAngle);
    EXPECT_EQ(rear.MaxSteer, 0.0f);
    EXPECT_FALSE(front.SelfSkidEmitter);
    EXPECT_TRUE(rear.SelfSkidEmitter);
    EXPECT_FALSE(bike->NeutralGear) << "automatic gearbox";
    for (const BikeControl::WheelComponent& w : bike->Wheels) {
        const engine::WheelCollider& c = *w.Collider;
        EXPECT_EQ(c.transform()->parent(), bike->transform());
        // A wheel off the centre line would make the bike pull to one side.
        EXPECT_EQ(c.transform()->localPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(c.radius, 0.3f);
        EXPECT_FLOAT_EQ(c.mass, 1000.0f);
        EXPECT_FLOAT_EQ(c.suspensionDistance, 0.2f);
        EXPECT_FLOAT_EQ(c.suspensionSpring.spring, bike->BikeSettings.Springs);
        EXPECT_FLOAT_EQ(c.suspensionSpring.damper, bike->BikeSettings.Dampers);
        EXPECT_FLOAT_EQ(c.forwardFriction.extremumSlip, 0.4f);
        EXPECT_FLOAT_EQ(c.forwardFriction.asymptoteValue, 0.5f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.extremumSlip, 0.2f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.asymptoteSlip, 0.5f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.asymptoteValue, 0.75f);
    }
    // Angles are brought into the range up to 180 by whole turns: 350 - 360 and -370 + 360 both
    // give -10, while 180 itself is kept.
    EXPECT_EQ(BikeControl::FixDegrees(350.0f), -10.0f);
    EXPECT_EQ(BikeControl::FixDegrees(-370.0f), -10.0f);
    EXPECT_EQ(BikeControl::FixDegrees(180.0f), 180.0f);
}

TEST_F(BikeDrivetrainTest, ShiftsWaitOneSecondAfterAnUpShiftAndATenthAfterADownShift) {
    Build();
    bike->BikeSettings.AutomaticGear = false;  // only these calls shift
    bike->CurrentGear = 2;
    bike->ShiftDelay = 0.0f;
    bike->ShiftUp();
    EXPECT_EQ(bike->CurrentGear, 3);
    EXPECT_FLOAT_EQ(bike->ShiftTime, 1.0f);
    bike->ShiftUp();
    // Both directions are tried straight after the up-shift, and the gear must stay at 3.
    bike->ShiftDown();
    EXPECT_EQ(bike->CurrentGear, 3) << "no shift of either kind within a second of an up-shift";
    // 61 frames at 60 a second are just over the one-second wait, which avoids testing on the
    // boundary.
    RunFrames(61);
    bike->ShiftDown();
    EXPECT_EQ(bike->CurrentGear, 2);
    // ShiftTime is not the length of the wait: it reads 2 here, although the next shift is allowed
    // after a tenth of a second.
    EXPECT_FLOAT_EQ(bike->ShiftTime, 2.0f);
    bike->ShiftDown();
    EXPECT_EQ(bike->CurrentGear, 2) << "a tenth of a second after a down-shift";
    // Seven frames are about 0.117 seconds, just past the tenth.
    RunFrames(7);
    bike->ShiftDown();
    EXPECT_EQ(bike->CurrentGear, 1);
    bike->CurrentGear = 5;
    // Waits out the last shift, so that the refusal below can only come from being in the top
    // gear.
    RunFrames(61);
    bike->ShiftUp();
    EXPECT_EQ(bike->CurrentGear, 5) << "the last gear is the top";
}

TEST_F(BikeDrivetrainTest, TheManualGearboxGoesReverseNeutralFirst) {
    Build();
    bike->BikeSettings.AutomaticGear = false;
    bike->CurrentGear = 0;
    // Gear 0 stands for both reverse and neutral, and NeutralGear tells them apart. Each shift
    // between the two changes only this flag.
    bike->NeutralGear = true;  // neutral
    // Longer than either shift wait, so each step below tests the order of the gears and not the
    // delay.
    auto wait = [this] { RunFrames(61); };
    wait();
    bike->ShiftDown();
    EXPECT_EQ(bike->CurrentGear, 0);
    EXPECT_FALSE(bike->NeutralGear) << "neutral down to reverse";
    wait();
    bike->ShiftUp();
    EXPECT_EQ(bike->CurrentGear, 0);
    EXPECT_TRUE(bike->NeutralGear) << "reverse up to neutral";
    wait();
    bike->ShiftUp();
    EXPECT_EQ(bike->CurrentGear, 1);
    EXPECT_FALSE(bike->NeutralGear) << "neutral up to first";
    wait();
    bike->ShiftDown();
    EXPECT_EQ(bike->CurrentGear, 0);
    EXPECT_TRUE(bike->NeutralGear) << "first down to neutral";
}

TEST_F(BikeDrivetrainTest, TheRevLimiterDropsTo5200AndOverSpeedBrakesTheRearWheel) {
    Build();
    bike->CurrentGear = 1;
    bike->CurTorque = bike->BikeSettings.BikePower;
    bike->MotorRPM = 5400.0f;
    bike->EngineTorqueStep(8000.0f);  // 0.95 x 5400 + 0.05 x 72000 passes 5500
    // The blend gives 5130 + 3600 = 8730. Passing 5500 makes the engine speed fall back to 5200
    // instead of resting at the limit.
    EXPECT_FLOAT_EQ(bike->MotorRPM, 5200.0f);

    engine::WheelCollider& rear = *bike->Wheels[1].Collider;
    // The step reads these fields, so they are set by hand to make the expected torque calculable.
    bike->Acceleration = 1.0f;
    bike->Braking = false;
    bike->WantedRPM = 5500.0f;
    bike->Speed = 100.0f;
    bike->MotorRPM = 2000.0f;  // band 8, efficiency 1
    rear.motorTorque = 100.0f;
    bike->EngineTorqueStep(0.0f);
    // 120 x 9 x 1 is 1080, and 0.9 of the previous 100 adds 90, so about 1170 is expected.
    EXPECT_NEAR(rear.motorTorque, 120.0f * 9.0f * 1.0f + 90.0f, 1.0f) << "drive torque plus 0.9 of the last";
    bike->Speed = bike->BikeSettings.LimitForwardSpeed + 1.0f;
    bike->EngineTorqueStep(0.0f);
    // The previous call left about 1170 on the wheel. None of it may carry over above the speed
    // limit, or the bike would go on being driven.
    EXPECT_EQ(rear.motorTorque, 0.0f);
    EXPECT_EQ(rear.brakeTorque, 2000.0f);
}

TEST_F(BikeDrivetrainTest, AnEmptiedReserveLocksNitroOutUntilItRefillsPastTwenty) {
    Build();
    bike->CurrentGear = 3;
    bike->Speed = 80.0f;
    bike->PowerShift = 0.0f;
    bike->ShiftMotor = false;
    auto step = [this](int n) {
        for (int i = 0; i < n; ++i) {
            // NitroStep clears the request when it refuses the boost, so it has to be made again
            // before each call.
            bike->UsingNitro = true;
            bike->NitroStep();
        }
    };
    engine::Time::SetFixedDeltaTime(
        0.1f);  // NitroStep reads the frame time; outside a step that is the frame's
    // The reserve starts empty with the latch open, and ten steps are too few to refill it past
    // 20.
    step(10);
    EXPECT_FALSE(bike->UsingNitro) << "no boost without the latch";
    EXPECT_GT(bike->PowerShift, 0.0f);
    // The reserve refills at 5 per second of frame time; the latch closes above 20.
    for (int i = 0; i < 2000 && !bike->ShiftMotor; ++i) step(1);
    EXPECT_TRUE(bike->ShiftMotor);
    EXPECT_GT(bike->PowerShift, 20.0f);
    step(1);
    EXPECT_TRUE(bike->UsingNitro) << "boost granted";
    EXPECT_FLOAT_EQ(bike->CurTorque, bike->BikeSettings.ShiftPower);
    for (int i = 0; i < 20000 && bike->PowerShift > 0.0f; ++i) step(1);
    // One step more after the reserve has run out, so that the latch is open when it is checked.
    step(1);
    EXPECT_FALSE(bike->ShiftMotor) << "an emptied reserve opens the latch";
    EXPECT_FLOAT_EQ(bike->CurTorque, bike->BikeSettings.BikePower);
    step(1);
    EXPECT_FALSE(bike->UsingNitro);
}

TEST_F(BikeDrivetrainTest, At130TheBikeAsksForNitroByItself) {
    Build();
    bike->CurrentGear = 4;
    // Latch and reserve are set ready, which leaves the request for nitro as the only thing
    // missing.
    bike->ShiftMotor = true;
    bike->PowerShift = 80.0f;
    // Setting the velocity directly reaches the speed without using up any of the reserve on the
    // way.
    body->SetVelocity(bike->transform()->forward() * 60.0f);  // 134 mph
    RunFrames(3);
    EXPECT_LT(bike->PowerShift, 80.0f) << "the reserve drains without the nitro key";
}

TEST_F(BikeDrivetrainTest, FromRestTheBrakeBacksAwayInReverseAndTheThrottleGoesBackToFirst) {
    Build();
    AccelerateTo(1.0f);
    Hold(engine::KeyCode::W, false);
    // Lets the bike roll out, because backing away is tested from near standstill.
    Seconds(2.0f);
    ASSERT_LT(bike->Speed, 1.0f);
    EXPECT_EQ(bike->CurrentGear, 1);
    // The bike faces along positive z, so riding backwards must lower this value.
    float z = bike->transform()->position().z;
    Hold(engine::KeyCode::S, true);
    Seconds(2.0f);
    EXPECT_EQ(bike->CurrentGear, 0);
    EXPECT_TRUE(bike->Backwards);
    EXPECT_LT(bike->transform()->position().z, z - 0.5f) << "backs away";
    Hold(engine::KeyCode::S, false);
    Hold(engine::KeyCode::W, true);
    Seconds(2.0f);
    // Any forward gear passes, since the automatic gearbox may already have shifted beyond first.
    EXPECT_EQ(bike->CurrentGear > 0, true);
}

TEST_F(BikeDrivetrainTest, EngineSoundsBlendBetweenIdleAndPulling) {
    Build();
    ASSERT_TRUE(bike->BikeSounds.IdleEngine);
    // A second at rest gives the two volumes time to settle at their idle values.
    Seconds(1.0f);
    EXPECT_NEAR(bike->BikeSounds.IdleEngine->volume, 1.0f, 0.05f);
    EXPECT_NEAR(bike->BikeSounds.HighEngine->volume, 0.0f, 0.05f);
    AccelerateTo(40.0f);
    Hold(engine::KeyCode::W, true);
    Seconds(0.5f);
    EXPECT_GT(bike->Pitch, 1.0f);
    // The pulling sound takes its pitch directly from the bike's computed Pitch.
    EXPECT_FLOAT_EQ(bike->BikeSounds.HighEngine->pitch, bike->Pitch);
    EXPECT_LT(bike->BikeSounds.IdleEngine->volume, 1.0f);
}

}  // namespace
}  // namespace motorbike_test
