// Whole rides on flat ground with the keys: the top speed after 20 s of full
// throttle, and a slalom at 40 that must stay upright.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "motorbike_fixture.hpp"

namespace motorbike_test {
namespace {

using engine::KeyCode;

// Scripted keys ride the fixture's bike one frame at a time, so the worst roll, pitch or gate miss
// of the whole ride is kept, not just the final pose. The first test holds the throttle and judges
// the ride at the end. The second steers by feedback: each frame it compares position and heading
// with the next gate, changes keys and advances.
class BikeRideTest : public MotorbikeFixture {};

TEST_F(BikeRideTest, TwentySecondsOfFullThrottleReachAPlausibleTopSpeedUpright) {
    Build();
    Hold(KeyCode::W, true);
    float worstRoll = 0.0f, worstPitch = 0.0f;
    int grounded = 0, frames = 20 * 60;
    for (int i = 0; i < frames; ++i) {
        RunFrames(1);
        worstRoll = std::max(worstRoll, std::fabs(Roll()));
        worstPitch = std::max(worstPitch, std::fabs(Pitch()));
        grounded += bike->Grounded ? 1 : 0;
    }
    std::printf("top speed after 20 s: Speed %.1f (%.1f m/s, roster %.0f mph), gear %d, %.0f m\n",
                bike->Speed, body->velocity().magnitude(), bike->Speed * 2.23694f, bike->CurrentGear,
                bike->transform()->position().z);
    RecordProperty("TopSpeed", std::to_string(bike->Speed));
    EXPECT_GT(bike->Speed, 90.0f);
    EXPECT_LT(bike->Speed, bike->BikeSettings.LimitForwardSpeed);
    EXPECT_EQ(bike->CurrentGear, static_cast<int>(bike->BikeSettings.Gears.size()) - 1)
        << "through every gear";
    EXPECT_LT(worstRoll, 3.0f);
    EXPECT_LT(worstPitch, 15.0f);
    // Brief hops are tolerated: more than 900 of the 1200 frames must be grounded.
    EXPECT_GT(grounded, frames * 3 / 4) << "on the ground";
    EXPECT_FALSE(bike->Crashed);
    EXPECT_NEAR(bike->transform()->position().x, 0.0f, 2.0f) << "straight on";
}

TEST_F(BikeRideTest, ASlalomAtFortyStaysUpright) {
    Build();
    // Gates every 30 m, 3 m either side of the line.
    auto gateX = [](int gate) { return gate % 2 == 0 ? 3.0f : -3.0f; };
    const float spacing = 30.0f, start = 60.0f;
    int gate = 0, passed = 0;
    float worstRoll = 0.0f, worstMiss = 0.0f;
    bool leftDown = false, rightDown = false, throttle = false;
    for (int i = 0; i < 40 * 60 && passed < 10; ++i) {
        engine::Vector3 p = bike->transform()->position();
        float gz = start + spacing * static_cast<float>(gate);
        // The miss is taken against the gate just reached, before gate and gz move on together so
        // that the aim below uses one and the same gate.
        if (p.z >= gz) {
            worstMiss = std::max(worstMiss, std::fabs(p.x - gateX(gate)));
            ++gate;
            ++passed;
            gz += spacing;
        }
        // Aim at the next gate; hold the speed near 40.
        engine::Vector3 to = engine::Vector3(gateX(gate), 0, gz) - engine::Vector3(p.x, 0, p.z);
        engine::Vector3 f = bike->transform()->forward();
        // Signed angle from heading to gate, positive to the right. From the origin facing +z, the
        // first gate at (3, 60) gives atan2(3, 60), about 2.9 degrees, so D goes down.
        float error = std::atan2(f.z * to.x - f.x * to.z, f.x * to.x + f.z * to.z) * 57.2958f;
        bool wantRight = error > 2.0f, wantLeft = error < -2.0f;
        bool wantThrottle = bike->Speed < 40.0f;
        // A key event is sent only when the wanted state changes; the assignment inside the call
        // remembers what was sent.
        if (wantRight != rightDown) Hold(KeyCode::D, rightDown = wantRight);
        if (wantLeft != leftDown) Hold(KeyCode::A, leftDown = wantLeft);
        if (wantThrottle != throttle) Hold(KeyCode::W, throttle = wantThrottle);
        RunFrames(1);
        if (p.z > start) worstRoll = std::max(worstRoll, std::fabs(Roll()));
        ASSERT_FALSE(bike->Crashed);
    }
    std::printf("slalom: %d gates, worst miss %.2f m, worst lean %.1f deg, speed %.1f\n", passed, worstMiss,
                worstRoll, bike->Speed);
    EXPECT_EQ(passed, 10);
    // Riding straight down the middle would miss each gate by 3 m, so this bound proves the
    // steering works.
    EXPECT_LT(worstMiss, 3.0f);
    EXPECT_GT(worstRoll, 3.0f) << "it leans into the turns";
    EXPECT_LT(worstRoll, 40.0f) << "and never falls over";
    EXPECT_NEAR(Roll(), 0.0f, 25.0f);
}

}  // namespace
}  // namespace motorbike_test
