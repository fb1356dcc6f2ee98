// The car wrapper: the input mapping, angles, reset and flip, the world wrap
// (map 0 only), water (entry clamp, hydro-lock only in game, leaving in
// time), and the nitro.
#include <gtest/gtest.h>

#include <cmath>

#include "../core/game_fixture.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/vehicles/car_input_mapping.hpp"
#include "game/vehicles/vehicle_handler.hpp"
#include "game/vehicles/vehicle_nitro.hpp"
#include "game/water/water_collision_handler.hpp"
#include "sdk/carphysics/car_audio.hpp"
#include "sdk/carphysics/car_controller.hpp"
#include "sdk/carphysics/car_damage.hpp"

namespace {

using namespace engine;
using game::CarInputMapping;
using game::VehicleHandler;
using game::WaterCollisionHandler;

// In each row s is the steer, a the acceleration input and v the signed speed, negative when
// reversing. The results are compared exactly, so the mapping must hand values through without
// rounding.
TEST(CarInputMappingTest, ThrottleBrakeAndHandbrakeFollowTheTable) {
    struct Case {
        float s, a, v;
        float throttle, brake, handbrake;
    };
    // Speeds of -1 and 1 already count as moving, while -0.9 and 0.5 count as still. Where an
    // input brakes, the brake is its magnitude: -0.6 gives 0.6. Full steer with full brake
    // switches to the handbrake alone at 12 but not at 8, and a steer of 0.1 does not trigger it
    // even at 20.
    const Case cases[] = {
        {0.0f, 0.5f, -3.0f, 0.5f, 0.5f, 0.0f},    // reversing, forward input brakes as it drives
        {0.0f, -0.7f, -3.0f, -0.7f, 0.0f, 0.0f},  // reversing on
        {0.0f, 0.0f, -1.0f, 0.0f, 0.1f, 0.0f},    // reversing, no input: light brake
        {0.3f, 0.8f, 5.0f, 0.8f, 0.0f, 0.0f},     // forward
        {0.0f, 0.0f, 1.0f, 0.0f, 0.1f, 0.0f},     // rolling: light brake
        {0.0f, -1.0f, 12.0f, -1.0f, 1.0f, 0.0f},  // straight braking
        {1.0f, -1.0f, 12.0f, 0.0f, 0.0f, 1.0f},   // braking while steering fast: handbrake only
        {1.0f, -1.0f, 8.0f, -1.0f, 1.0f, 0.0f},   // the same slower: normal brake
        {0.1f, -0.6f, 20.0f, -0.6f, 0.6f, 0.0f},  // a light touch of steer is not steering
        {0.0f, 0.0f, 0.5f, 0.0f, 1.0f, 1.0f},     // still, no input: held
        {0.0f, 0.3f, 0.0f, 0.3f, 0.0f, 0.0f},     // still, throttle releases both
        {0.0f, -0.3f, -0.9f, -0.3f, 0.0f, 0.0f},  // still, reverse releases both
    };
    for (const Case& c : cases) {
        const sdk::CarInputs in = CarInputMapping::Map(c.s, c.a, c.v);
        EXPECT_EQ(in.Steer, c.s);
        EXPECT_EQ(in.Throttle, c.throttle) << c.s << " " << c.a << " " << c.v;
        EXPECT_EQ(in.Brake, c.brake) << c.s << " " << c.a << " " << c.v;
        EXPECT_EQ(in.Handbrake, c.handbrake) << c.s << " " << c.a << " " << c.v;
    }
}

TEST(VehicleHandlerAnglesTest, FixedDegreesFallInMinus180To180) {
    // Whole turns are added or taken off until the angle fits: 181 - 360 = -179, -190 + 360 = 170,
    // 725 - 720 = 5. The upper end belongs to the range, so 180 stays 180.
    const float cases[][2] = {{0, 0},     {180, 180},  {181, -179}, {359.99f, -0.01f},
                              {-90, -90}, {-190, 170}, {725, 5},    {360, 0}};
    for (const auto& c : cases) EXPECT_NEAR(VehicleHandler::GetFixedDegrees(c[0]), c[1], 1e-3f) << c[0];
}

class CarHandlerTest : public testing_support::GameFixture {
protected:
    // Without gravity the car neither falls nor needs a floor, so the velocities and heights a
    // test sets are changed only by what it examines.
    void SetUp() override {
        GameFixture::SetUp();
        Physics::ResetSettings();
        Physics::SetGravity(Vector3::zero());
    }
    // Physics settings are static, so they are put back here; otherwise the zero gravity would
    // carry over into later tests in the same process.
    void TearDown() override {
        GameFixture::TearDown();
        Physics::ResetSettings();
    }
    // A car body the roster's entry carries, placed at `at`.
    void BuildCar(Vector3 at = {0, 1, 0}) {
        beforeAwake = [this, at] {
            car = scene->CreateGameObject("Car");
            car->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, 30, 0));
            body = car->AddComponent<Rigidbody>();
            body->mass = 1000.0f;
            car->AddComponent<BoxCollider>()->size = {1.8f, 1.2f, 4.0f};
            water = car->AddComponent<WaterCollisionHandler>();
            // Runs once the car, body and water parts exist but before the handler is added, so a
            // test's extra parts are already on the car when the handler arrives.
            if (beforeCarAwake) beforeCarAwake();
            handler = car->AddComponent<VehicleHandler>();
            // Takes over the first roster entry, so calls on the roster reach this car.
            game::VehicleData& entry = roster->Vehicles[0];
            entry.Container = car;
            entry.CarScript = handler;
            entry.SelfBody = body;
        };
        BuildGame();
        RunFrames(1);  // the game starts in the menu with every vehicle put away
        car->SetActive(true);
        RunFrames(1);  // the car's first frame puts it at its spawn
    }
    // Switches the in-game panel itself rather than changing the screen, which lets a test pause
    // and resume in the middle of a run.
    void Ingame(bool on) { screens->ScreenObj[static_cast<std::size_t>(Screen::Ingame)]->SetActive(on); }

    std::function<void()> beforeCarAwake;  // more parts on the car
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    WaterCollisionHandler* water = nullptr;
    VehicleHandler* handler = nullptr;
};

TEST_F(CarHandlerTest, ResetPutsTheCarBackAtItsSpawnStillAndFlipKeepsTheHeading) {
    BuildCar({10, 1, 20});
    EXPECT_NEAR(handler->SpawnPosition.x, 10.0f, 1e-4f);
    // Moved, tilted on every axis and set moving, so that each thing the flip clears or keeps can
    // be told apart.
    body->SetPosition({50, 3, -7});
    body->SetRotation(Quaternion::Euler(20, 250, 100));
    body->SetVelocity({5, 0, 5});
    handler->FlipVehicle();
    EXPECT_NEAR(body->transform()->eulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(handler->GetRollDegrees()), 0.0f, 1e-3f);
    // The yaw of 250 reads as 250 - 360 = -110 in the signed range.
    EXPECT_NEAR(VehicleHandler::GetFixedDegrees(body->transform()->eulerAngles().y), -110.0f, 0.5f)
        << "the heading is kept";
    EXPECT_EQ(body->velocity(), Vector3::zero());
    EXPECT_NEAR(body->position().x, 50.0f, 1e-3f) << "flip stays where it is";

    body->SetVelocity({5, 0, 5});
    handler->ResetVehicle();
    EXPECT_EQ(body->velocity(), Vector3::zero());
    EXPECT_NEAR(body->position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(body->position().z, 20.0f, 1e-3f);
    // The 30 degrees are the yaw BuildCar gave the car, so the reset restores the spawn heading,
    // which the flip does not.
    EXPECT_NEAR(body->transform()->eulerAngles().y, 30.0f, 1e-2f);
}

TEST_F(CarHandlerTest, WrapsAcrossTheWorldEdgeOnlyOnMapZero) {
    BuildCar();
    // The same position is set on both maps. On map 1 it stays at 2300; on map 0 the car moves by
    // one world width, to 2300 - 4496 = -2196.
    for (int map : {1, 0}) {
        gm->SetMap(map);
        body->SetPosition({2300.0f, 1.0f, 10.0f});
        RunFrames(2);
        if (map == 1)
            EXPECT_NEAR(body->position().x, 2300.0f, 1.0f) << "no wrap off map 0";
        else
            EXPECT_NEAR(body->position().x, 2300.0f - 4496.0f, 1.0f);
    }
}

TEST_F(CarHandlerTest, WaterEntryClampsTheSpeedAndDrownsOnlyInGame) {
    // The lake reaches from -20 to 20 in x and z. Starting at z = -40 with 30 m/s, the nose has
    // about 18 m to go and touches after roughly 0.6 s.
    BuildCar({0, 1, -40});
    GameObject* lake = scene->CreateGameObject("Lake");
    lake->tag = "Water";
    auto* volume = lake->AddComponent<BoxCollider>();
    volume->size = {40, 10, 40};
    volume->isTrigger = true;
    lake->transform()->SetPosition({0, 0, 0});
    // The in-game panel must be on before the entry, since the hydro-lock advances only while it
    // is.
    Ingame(true);
    body->SetVelocity({0, 0, 30});
    // Stops in the frame of the first contact, so the clamped speed is read before the water drag
    // has slowed the car much. The limit of 120 frames ends the loop if the contact never comes.
    for (int i = 0; i < 120 && !water->IsTouchingWater; ++i) RunFrames(1);
    ASSERT_TRUE(water->IsTouchingWater);
    EXPECT_NEAR(body->velocity().magnitude(), 5.0f, 0.3f) << "30 m/s in, 5 m/s on";
    EXPECT_EQ(body->drag, WaterCollisionHandler::WaterDrag);
    EXPECT_EQ(body->angularDrag, WaterCollisionHandler::WaterAngularDrag);

    // Paused: no screen in game, the engine does not drown.
    const float lock = water->EngineHydroLockPercent;
    Ingame(false);
    // A full second, twice the time it takes to drown, so an engine that went on filling would be
    // noticed.
    RunFrames(60);
    EXPECT_EQ(water->EngineHydroLockPercent, lock);
    EXPECT_FALSE(water->HasScriptTriggered);
    Ingame(true);
    // One frame may have counted at the entry, so at most 26 / 60 = 0.43 s have passed here. The
    // ten frames after the next checks bring it to 0.6 s, past the half second.
    RunFrames(25);  // 26 frames of 1/60 s in all: not yet half a second
    EXPECT_TRUE(water->IsTouchingWater);
    EXPECT_LT(water->EngineHydroLockPercent, 1.0f);
    // Drowned: the game manager restarts the level, which puts the car away from the lake.
    RunFrames(10);
    EXPECT_FALSE(water->IsTouchingWater);
    const Vector3 p = body->position();
    // Outside the lake's half width of 20 on at least one axis, whichever spawn the restart chose.
    EXPECT_TRUE(std::fabs(p.x) > 20.0f || std::fabs(p.z) > 20.0f) << p.x << " " << p.z;
}

TEST_F(CarHandlerTest, LeavingTheWaterInTimeSavesTheCarAndRestartsTheLock) {
    BuildCar({0, 1, 0});
    Ingame(true);
    // A value other than zero, so the check after leaving can tell zeroing the drag from restoring
    // it.
    body->angularDrag = 0.05f;
    // Called directly without a lake in the scene, so no physics contact can end the stay before
    // the test does.
    water->OnWaterCollisionEnter("Lake");
    RunFrames(24);  // 0.4 s
    // 0.4 s of the half second is 0.8.
    EXPECT_NEAR(water->EngineHydroLockPercent, 0.8f, 0.02f);
    water->OnWaterCollisionExit();
    EXPECT_FALSE(water->IsTouchingWater);
    EXPECT_EQ(water->EngineHydroLockPercent, 0.0f);
    EXPECT_EQ(body->drag, 0.0f);
    EXPECT_EQ(body->angularDrag, 0.0f) << "leaving always zeroes the drags";
    // The two stays add up to 0.8 s. Had the first one been kept, the engine would have locked
    // during the second.
    water->OnWaterCollisionEnter("Lake");
    RunFrames(24);
    EXPECT_FALSE(water->HasScriptTriggered) << "the lock starts again from 0";
}

TEST_F(CarHandlerTest, TheRosterReadsTheCarsSpeedAndSirensThroughItsHandler) {
    // The handler gets neither controller nor audio from the test; the assertion after BuildCar
    // shows that it has found both on its own object.
    beforeCarAwake = [this] {
        car->AddComponent<sdk::CarController>();
        auto* audio = car->AddComponent<sdk::CarAudio>();
        for (auto* siren : {&audio->StingerSiren, &audio->WailSiren, &audio->YelpSiren}) {
            auto* source = car->AddComponent<AudioSource>();
            source->clip = AudioSynth::Tone(600.0f, 0.5f);
            // Silent at the start, so a playing siren can only come from the roster's calls.
            source->playOnAwake = false;
            *siren = source;
        }
    };
    BuildCar();
    ASSERT_TRUE(handler->SelfVehicleController && handler->SelfVehicleAudio);
    // Backwards along the car's own axis, which is turned by 30 degrees, so the speed has to be
    // measured along the heading and not along a world axis.
    body->SetVelocity(car->transform()->forward() * -4.0f);
    EXPECT_NEAR(handler->GetSpeed(), -4.0f, 1e-3f) << "signed: reversing";
    // The roster converts to miles per hour and keeps the sign: -4 m/s is about -8.95.
    EXPECT_NEAR(roster->GetSpeed(), -4.0f * 2.23694f, 1e-3f);
    EXPECT_TRUE(roster->HasActiveVehicleGotSiren());
    roster->ChangeSirenType(game::SirenTypes::Wail);
    EXPECT_TRUE(handler->SelfVehicleAudio->WailSiren->isPlaying());
    roster->NextSiren();
    EXPECT_FALSE(handler->SelfVehicleAudio->WailSiren->isPlaying());
    EXPECT_TRUE(handler->SelfVehicleAudio->YelpSiren->isPlaying());
}

}  // namespace
