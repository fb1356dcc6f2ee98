// The game scene end to end: map 0 started from the menu, the street bike
// at the spawn point rides off with the throttle key.
#include <gtest/gtest.h>

#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input_fixture.hpp"
#include "engine/physics/physics.hpp"
#include "game/core/game_manager.hpp"
#include "game/traffic/traffic_lane_manager.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace {

// Builds the whole game scene, goes through the menu actions to map 0, and then treats the bike as
// a player would, through the W key alone. Frames are run after each step so the scene can react
// before the next one, and the roster supplies the active bike whose state is checked before and
// after the ride.
class GameRideTest : public testing_support::InputFixture {
protected:
    void TearDown() override {
        // The loop goes back to the fixture's own scene first, so it no longer points at the game
        // world when that is destroyed.
        loop->SetScene(scene.get());
        game.World.reset();
        InputFixture::TearDown();
        engine::Physics::ResetSettings();
    }
    content::GameScene game;
};

TEST_F(GameRideTest, TheStreetBikeRidesOffTheSpawnPointOnMapZero) {
    game = content::GameScene::Build();
    loop->SetScene(game.World.get());
    engine::Scene::SetActive(game.World.get());
    RunFrames(30);
    content::MenuActions::StartGameMap(0);
    RunFrames(120);
    content::MenuActions::SelectControls(game::ControlMethods::Joystick);
    RunFrames(30);
    ASSERT_EQ(game.Roster->Vehicles.size(), 4u);
    game::VehicleData* entry = game.Roster->GetActiveVehicle();
    ASSERT_TRUE(entry && entry->BikeScript);
    EXPECT_EQ(entry->BikeName, "Street Bike");
    EXPECT_TRUE(entry->Container->activeInHierarchy());
    EXPECT_FALSE(game.Roster->Vehicles[1].Container->activeSelf()) << "only the active entry's container";
    ASSERT_TRUE(game::TrafficLaneManager::Instance);
    game::BikeControl* bike = entry->BikeScript.get();
    EXPECT_TRUE(bike->Grounded) << "standing on the road";
    // Taken before the throttle goes down, so the distance below covers only the ride of 240
    // frames, about 4 s.
    engine::Vector3 start = bike->transform()->position();
    script->Next().Key(engine::KeyCode::W, true);
    RunFrames(240);
    EXPECT_GT(bike->Speed, 40.0f);
    EXPECT_GT((bike->transform()->position() - start).magnitude(), 40.0f);
    EXPECT_TRUE(bike->Grounded);
    EXPECT_FALSE(bike->Crashed);
    EXPECT_GT(game.Roster->GetSpeed(), bike->Speed) << "the roster's miles per hour convert once more";
}

}  // namespace
