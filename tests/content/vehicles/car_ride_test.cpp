// The game's cars end to end on map 0: chosen in the roster, placed at the
// spawn point, driven off with the throttle key, and drowned in the lake,
// which restarts the level.
#include <gtest/gtest.h>

#include <cmath>

#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input_fixture.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/player_prefs.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/vehicles/vehicle_handler.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "game/water/water_collision_handler.hpp"
#include "sdk/carphysics/car_controller.hpp"
#include "sdk/carphysics/car_tire_effects.hpp"

namespace {

using engine::Vector3;

class CarRideTest : public testing_support::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        engine::PlayerPrefs::OpenInMemory();  // the vehicle chosen here is not kept for other tests
    }
    void TearDown() override {
        loop->SetScene(scene.get());
        game.World.reset();
        InputFixture::TearDown();
        engine::Physics::ResetSettings();
        engine::PlayerPrefs::Close();
    }
    content::GameScene game;
};

TEST_F(CarRideTest, TheHatchbackDrivesOffAndSinksInTheLake) {
    game = content::GameScene::Build();
    loop->SetScene(game.World.get());
    engine::Scene::SetActive(game.World.get());
    RunFrames(30);
    ASSERT_EQ(game.Roster->Vehicles.size(), 4u);
    game.Roster->OnVehicleChanged(2);
    content::MenuActions::StartGameMap(0);
    RunFrames(120);
    content::MenuActions::SelectControls(game::ControlMethods::Joystick);
    RunFrames(60);
    game::VehicleData* entry = game.Roster->GetActiveVehicle();
    ASSERT_TRUE(entry && entry->CarScript);
    EXPECT_EQ(entry->BikeName, "Hatchback");
    EXPECT_TRUE(entry->Container->activeInHierarchy());
    game::VehicleHandler* car = entry->CarScript.get();
    EXPECT_LT(std::fabs(car->GetSpeed()), 0.2f) << "held still by brake and handbrake";
    EXPECT_LT(std::fabs(car->GetRollDegrees()), 3.0f);
    const Vector3 start = car->transform()->position();

    script->Next().Key(engine::KeyCode::W, true);
    RunFrames(240);
    EXPECT_GT(game.Roster->GetSpeed(), 25.0f) << "miles per hour after 4 s";
    EXPECT_GT((car->transform()->position() - start).magnitude(), 15.0f);
    EXPECT_LT(std::fabs(car->GetRollDegrees()), 5.0f);
    script->Next().Key(engine::KeyCode::W, false);

    // Braking hard while steering at speed pulls the handbrake: the tyres skid and the chase
    // camera turns along the car instead of its slide.
    ASSERT_GT(car->GetSpeed(), 10.0f);
    EXPECT_FALSE(game.Camera->UseVelocityOverride);
    script->Next().Key(engine::KeyCode::S, true).Key(engine::KeyCode::D, true);
    bool skidded = false;
    for (int i = 0; i < 60 && !skidded; ++i) {
        RunFrames(1);
        skidded = car->SelfVehicleTireEffects->IsSkidding() && game.Camera->UseVelocityOverride;
    }
    EXPECT_TRUE(skidded);
    EXPECT_GT(car->SelfVehicleController->HandbrakeInput(), 0.5f);
    EXPECT_EQ(car->SelfVehicleController->BrakeInput(), 0.0f);
    script->Next().Key(engine::KeyCode::S, false).Key(engine::KeyCode::D, false);

    // Into the lake at speed.
    engine::GameObject* lake = game.Surroundings.Terrain.Lake;
    ASSERT_TRUE(lake);
    game::WaterCollisionHandler* water = car->SelfWaterCollisionHandler.get();
    ASSERT_TRUE(water);
    car->SelfBody->SetPosition(lake->transform()->position() - Vector3(0, 0.3f, 0));
    car->SelfBody->SetVelocity(car->transform()->forward() * 20.0f);
    RunFrames(3);
    ASSERT_TRUE(water->IsTouchingWater);
    EXPECT_LE(car->SelfBody->velocity().magnitude(), 5.5f);
    RunFrames(40);
    EXPECT_FALSE(water->IsTouchingWater) << "drowned: the level restarted";
    EXPECT_GT((car->transform()->position() - lake->transform()->position()).magnitude(), 50.0f)
        << "back away from the lake";
}

}  // namespace
