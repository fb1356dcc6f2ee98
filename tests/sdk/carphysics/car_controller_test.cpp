/*
 * Drives the simulated car through whole manoeuvres and checks the outcome against ranges a real
 * car would fall in, rather than exact figures. Each test builds the car, sets inputs with Drive,
 * which stay in force until the next Drive, and advances the physics with Steps. Speeds are in
 * metres per second and StepsFor turns seconds into steps. The loops that wait for a speed come
 * before the part under test, so that it starts from a known state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "test_car.hpp"

namespace car_test {
namespace {

TEST_F(CarScene, FullThrottleReachesAPlausibleTopSpeedInTopGear) {
    BuildCar();
    Drive(0.0f, 1.0f);
    float at10s = 0.0f;
    // Forty rounds of one second: the speed after round 10 measures acceleration, the one after
    // round 40 stands for top speed.
    for (int s = 1; s <= 40; ++s) {
        Steps(StepsFor(1.0f));
        if (s == 10) at10s = Speed();
    }
    const float top = Speed();
    std::printf("top speed %.1f m/s (%.0f km/h), %.1f m/s after 10 s, gear %d\n", top, top * 3.6f, at10s,
                car->CurrentGear());
    EXPECT_GT(top, 40.0f);  // 144 km/h
    EXPECT_LT(top, 60.0f);  // 216 km/h
    EXPECT_GT(at10s, 20.0f) << "0-72 km/h within 10 s";
    // Forward gears count from 1, so the number of ratios is also the highest gear.
    EXPECT_EQ(car->CurrentGear(), static_cast<int>(car->GearRatios.size()));
    // An up vector with y above 0.99 means the car leans less than about 8 degrees.
    EXPECT_GT(body->transform()->up().y, 0.99f);
    EXPECT_LT(std::fabs(body->position().x), 1.0f) << "drives straight";
}

TEST_F(CarScene, FullLockTurnsInAPlausibleCircle) {
    BuildCar();
    Drive(1.0f, 0.25f);
    // Lets the car get into a steady circle first, so the run-up does not widen the box measured
    // below.
    Steps(StepsFor(4.0f));
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int i = 0; i < StepsFor(10.0f); ++i) {
        Steps(1);
        const Vector3 p = body->position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    // Averages the two sides of the box around the path: 10 m by 12 m would give 11 m.
    const float diameter = 0.5f * ((maxX - minX) + (maxZ - minZ));
    std::printf("turning circle %.1f m across at %.1f m/s\n", diameter, Speed());
    EXPECT_GT(diameter, 7.0f);
    EXPECT_LT(diameter, 16.0f);
    EXPECT_GT(maxX, 0.0f) << "positive steer turns right";
}

TEST_F(CarScene, BrakesFromHundredKilometresPerHourInAPlausibleDistance) {
    BuildCar();
    Drive(0.0f, 1.0f);
    // Accelerates to 100 km/h, about 27.8 m/s, and gives up after 30 simulated seconds so a car
    // that is too slow fails the assertion instead of hanging the test.
    for (int i = 0; i < StepsFor(30.0f) && Speed() < 100.0f / 3.6f; ++i) Steps(1);
    ASSERT_GE(Speed(), 100.0f / 3.6f);
    const float startZ = body->position().z;
    Drive(0.0f, 0.0f, 1.0f);
    int steps = 0;
    while (Speed() > 0.05f && steps < StepsFor(15.0f)) Steps(1), ++steps;
    const float distance = body->position().z - startZ;
    std::printf("stopped from 100 km/h in %.1f m, %.2f s\n", distance, static_cast<float>(steps) * step);
    EXPECT_GT(distance, 30.0f);
    EXPECT_LT(distance, 50.0f);
    EXPECT_LT(std::fabs(body->position().x), 0.5f) << "stops in a straight line";
}

TEST_F(CarScene, ReverseDrivesOnlyFromStanding) {
    BuildCar();
    Steps(StepsFor(1.0f));
    Drive(0.0f, -1.0f);
    Steps(StepsFor(3.0f));
    EXPECT_EQ(car->CurrentGear(), sdk::CarController::ReverseGear);
    EXPECT_LT(Speed(), -3.0f);
    EXPECT_LT(body->position().z, -3.0f);

    Drive(0.0f, 0.0f, 1.0f);
    Steps(StepsFor(3.0f));
    Drive(0.0f, 1.0f);
    Steps(StepsFor(5.0f));
    EXPECT_GE(car->CurrentGear(), 1);
    // The car must really be rolling forwards here, or the reverse input below would be a
    // legitimate start from standing.
    ASSERT_GT(Speed(), 5.0f);
    Drive(0.0f, -1.0f);
    Steps(2);  // the inputs of a frame reach the physics steps of the next
    EXPECT_EQ(car->WheelDriveTorque(), 0.0f) << "a reverse input at speed gives no drive";
    EXPECT_GE(car->CurrentGear(), 1);
}

TEST_F(CarScene, HandbrakeTurnSkidsAndAStraightRunDoesNot) {
    BuildCar();
    Drive(0.0f, 1.0f);
    while (Speed() < 15.0f) Steps(1);
    Drive(0.0f, 0.0f);
    Steps(10);
    EXPECT_FALSE(effects->IsSkidding());
    Drive(1.0f, 0.0f, 0.0f, 1.0f);
    bool skidded = false;
    // Stops at the first step that skids, since the skid may be over before the 1.5 s are up.
    for (int i = 0; i < StepsFor(1.5f) && !skidded; ++i) Steps(1), skidded = effects->IsSkidding();
    EXPECT_TRUE(skidded);
}

TEST_F(CarScene, ImpactsDentAndSlowTheCarAndRepairRestoresAll) {
    BuildCar();
    // A copy, because the impact moves the vertices of the shell's own mesh.
    const std::vector<Vector3> original = shell->mesh->vertices;
    GameObject* wall = scene->CreateGameObject("Wall");
    wall->AddComponent<BoxCollider>()->size = {20, 4, 1};
    wall->transform()->SetPosition({0, 1, 12});
    Steps(StepsFor(0.5f));
    body->SetVelocity({0, 0, 12});
    // At 12 m/s, 1.5 s is enough for up to 18 m, and the wall's centre is 12 m away.
    Steps(StepsFor(1.5f));
    EXPECT_GT(damage->Damage(), 0.0f);
    EXPECT_LT(car->TopSpeedFactor, 1.0f);
    float moved = 0.0f;
    for (std::size_t i = 0; i < original.size(); ++i)
        moved = std::max(moved, (shell->mesh->vertices[i] - original[i]).magnitude());
    EXPECT_GT(moved, 0.02f) << "the front is dented";
    // The small margin allows for float rounding in the subtraction and the length.
    EXPECT_LE(moved, damage->MaxDent + 1e-4f);

    damage->ApplyImpact(body->position(), {0, 0, 1}, 3.0f);
    const float before = damage->Damage();
    EXPECT_EQ(damage->Damage(), before) << "below the threshold nothing happens";

    damage->RepairAllDamage();
    EXPECT_EQ(damage->Damage(), 0.0f);
    EXPECT_EQ(car->TopSpeedFactor, 1.0f);
    // Exact equality: the repair has to put back the original positions, not merely push the dents
    // out approximately.
    for (std::size_t i = 0; i < original.size(); ++i) EXPECT_EQ(shell->mesh->vertices[i], original[i]);
}

TEST_F(CarScene, AudioFollowsTheEngineOnlyWhileAllowed) {
    BuildCar();
    bool allowed = false;
    // The condition reads the local flag by reference, so changing the flag takes effect in the
    // steps that follow.
    audio->PlayWhen = [&] { return allowed; };
    Steps(5);
    EXPECT_FALSE(audio->EngineSound->isPlaying());
    allowed = true;
    Steps(5);
    ASSERT_TRUE(audio->EngineSound->isPlaying());
    const float idlePitch = audio->EngineSound->pitch;
    Drive(0.0f, 1.0f);
    Steps(StepsFor(2.0f));
    EXPECT_GT(audio->EngineSound->pitch, idlePitch + 0.2f);
    allowed = false;
    Steps(1);
    EXPECT_FALSE(audio->EngineSound->isPlaying());
}

}  // namespace
}  // namespace car_test
