// The rider control of each frame: throttle and brake rules, lean and
// self-righting, wheelie and air pitch, world wrap offsets.
#include <gtest/gtest.h>

#include "motorbike_fixture.hpp"

namespace motorbike_test {
namespace {

using engine::KeyCode;
using game::BikeControl;

class BikeControlTest : public MotorbikeFixture {};

TEST_F(BikeControlTest, BrakingIntoATurnAtSpeedIsAPowerSlideAndOtherwiseABrake) {
    Build();
    // Below 35 a brake with a turn is just a brake.
    AccelerateTo(20.0f);
    // S and D together at about 20 give plain braking: acceleration -1 and no brake flag.
    Hold(KeyCode::S, true);
    Hold(KeyCode::D, true);
    RunFrames(1);
    EXPECT_EQ(bike->Acceleration, -1.0f);
    EXPECT_FALSE(bike->Braking);
    Hold(KeyCode::S, false);
    Hold(KeyCode::D, false);
    AccelerateTo(40.0f);
    // A partial brake with a turn at speed: full throttle, but the brake flag needs -1 or the handbrake.
    manager->SetAxis("Vertical_TouchInput", -0.5f);
    Hold(KeyCode::A, true);
    RunFrames(1);
    EXPECT_EQ(bike->Acceleration, 1.0f);
    EXPECT_FALSE(bike->Braking);
    // The handbrake supplies the flag that the half brake on the axis could not, while the turn is
    // still held.
    Hold(KeyCode::LeftShift, true);
    RunFrames(1);
    EXPECT_TRUE(bike->Braking);
    Hold(KeyCode::LeftShift, false);
    Hold(KeyCode::A, false);
    manager->SetAxis("Vertical_TouchInput", 0.0f);
    // Without a turn the brake is a brake at any speed.
    Hold(KeyCode::S, true);
    RunFrames(1);
    EXPECT_EQ(bike->Acceleration, -1.0f);
    EXPECT_FALSE(bike->Braking);
}

TEST_F(BikeControlTest, SteeringLeansIntoTheTurnAndTheBikeRightsItselfAfter) {
    Build();
    AccelerateTo(60.0f);
    // The throttle stays on so that the bike keeps its speed while it leans.
    Hold(KeyCode::W, true);
    Hold(KeyCode::D, true);
    Seconds(1.5f);
    EXPECT_NEAR(bike->Steer, 1.0f, 1e-5f);
    EXPECT_LT(bike->MotorRotation, -20.0f) << "the lean target of a right turn";
    EXPECT_LT(Roll(), -8.0f) << "leaning right";
    // Roll is negative to the right. A target of -30, for example, should settle near -15, within
    // 4 degrees.
    EXPECT_NEAR(Roll(), bike->MotorRotation * 0.5f, 4.0f) << "settles at half the target";
    Hold(KeyCode::D, false);
    Seconds(2.5f);
    EXPECT_NEAR(Roll(), 0.0f, 2.0f);
    EXPECT_FALSE(bike->Crashed);
}

TEST_F(BikeControlTest, AWheelieBuildsOnlyAtSpeedAndFallsAtItsRates) {
    Build();
    const float rate = bike->BikeSettings.SpeedWheelie;
    // The key is held for ten frames at rest, so a missing speed condition would show as a wheelie
    // above zero.
    Hold(KeyCode::F, true);
    RunFrames(10);
    EXPECT_EQ(bike->Wheelie, 0.0f) << "not below Speed 10";
    Hold(KeyCode::F, false);
    AccelerateTo(50.0f);
    Hold(KeyCode::W, true);
    Hold(KeyCode::F, true);
    RunFrames(1);
    float speed = bike->Speed;
    // One frame adds a sixtieth of the rate, scaled by speed over 50. The speed is read after the
    // frame, hence the tolerance.
    EXPECT_NEAR(bike->Wheelie, rate / 60.0f * speed / 50.0f, 0.05f);
    Seconds(2.0f);
    EXPECT_GT(bike->Wheelie, bike->BikeSettings.MaxWheelie * 0.8f);
    EXPECT_LE(bike->Wheelie, bike->BikeSettings.MaxWheelie);
    // Euler angles run from 0 to 360, so a nose-up pitch of 20 degrees reads as 340 and the
    // subtraction turns it back into 20.
    EXPECT_GT(360.0f - bike->BikeSettings.MainBody->localEulerAngles().x, 15.0f)
        << "the body pitches nose up";
    // Released on the ground: SpeedWheelie a second (frames in the air leave it alone).
    Hold(KeyCode::F, false);
    RunFrames(1);
    int checked = 0;
    // Stops above 2 so that the last measured step is not cut short by reaching zero.
    for (int i = 0; i < 30 && bike->Wheelie > 2.0f; ++i) {
        float before = bike->Wheelie;
        RunFrames(1);
        if (!bike->Grounded) continue;
        EXPECT_NEAR(before - bike->Wheelie, rate / 60.0f, 1e-3f);
        ++checked;
    }
    // Proves that the loop measured enough grounded frames and did not pass by skipping them.
    EXPECT_GT(checked, 10);
    // Held below Speed 10 an existing wheelie falls 2.6 times as fast.
    bike->Wheelie = 20.0f;
    // Stopping the body and releasing the throttle keeps Speed below 10 while the wheelie key is
    // held.
    body->SetVelocity(Vector3::zero());
    Hold(KeyCode::W, false);
    Hold(KeyCode::F, true);
    RunFrames(2);
    float w0 = bike->Wheelie;
    // Six frames are a tenth of a second, which gives the factor 0.1 below.
    RunFrames(6);
    EXPECT_NEAR(w0 - bike->Wheelie, rate * 2.6f * 0.1f, 0.3f);
}

TEST_F(BikeControlTest, AirPitchGrowsWithTheTimeInTheAir) {
    Build();
    // High enough that the bike is still falling when the test ends.
    bike->transform()->SetPosition({0, 400, 0});
    body->SetVelocity(Vector3::zero());
    RunFrames(2);
    ASSERT_FALSE(bike->Grounded);
    Hold(KeyCode::F, true);
    RunFrames(1);
    const float dt = 1.0f / 60.0f;
    EXPECT_NEAR(bike->BikeTiltControl, bike->TimeOffGround * 50.0f * dt, 1e-4f);
    EXPECT_LT(bike->BikeTiltControl, 0.1f) << "nearly nothing in the first frames";
    RunFrames(60);
    EXPECT_NEAR(bike->BikeTiltControl, bike->TimeOffGround * 50.0f * dt, 1e-4f);
    // After about one second in the air the value is 1 x 50 / 60, roughly 0.83.
    EXPECT_GT(bike->BikeTiltControl, 0.8f);
    bike->TimeOffGround = 10.0f;
    RunFrames(1);
    // Ten seconds would give 500 a second without the limit. The cap of 300 is reached at 6 x 50
    // and makes 5 per frame.
    EXPECT_NEAR(bike->BikeTiltControl, 300.0f * dt, 1e-4f) << "stops growing after six seconds";
    EXPECT_GT(bike->ActiveBikeTiltControl, 0.0f);
    Hold(KeyCode::F, false);
    float kept = bike->BikeTiltControl;
    RunFrames(1);
    EXPECT_EQ(bike->BikeTiltControl, kept) << "released in the air: unchanged";
}

TEST(BikeWrapTest, EachCrossedAxisWrapsByOneMapSize) {
    struct Case {
        Vector3 p;
        bool crossed;
        Vector3 offset;
    };
    // The map spans -2248 to 2248 on x and z. A bike at x = 2249 is moved by -4496 and arrives at
    // -2247, just inside the opposite edge; height is never wrapped.
    const float s = 4496.0f, h = s / 2;
    const Case cases[] = {
        {{0, 0, 0}, false, {}},
        {{h + 1, 5, 0}, true, {-s, 0, 0}},
        {{-h - 1, 0, 0}, true, {s, 0, 0}},
        {{0, 0, h + 1}, true, {0, 0, -s}},
        {{0, 0, -h - 1}, true, {0, 0, s}},
        {{h + 1, 0, -h - 1}, true, {-s, 0, s}},
        {{h, 0, 0}, true, {0, 0, 0}},  // exactly on the edge: called, with a zero offset
        {{h - 0.01f, 0, h - 0.01f}, false, {}},
    };
    for (const Case& c : cases) {
        bool crossed = false;
        Vector3 offset = BikeControl::WrapOffset(c.p, s, crossed);
        EXPECT_EQ(crossed, c.crossed) << c.p.x << "," << c.p.z;
        EXPECT_EQ(offset, c.offset) << c.p.x << "," << c.p.z;
    }
    // Starts as true so that the check passes only if WrapOffset itself writes false.
    bool crossed = true;
    BikeControl::WrapOffset({1e6f, 0, 0}, 0.0f, crossed);
    EXPECT_FALSE(crossed) << "no world size, no wrap";
}

}  // namespace
}  // namespace motorbike_test
