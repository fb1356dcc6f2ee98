/*
 * Checks the parts traffic is built from, before any frame is run. One test instantiates each car
 * template and follows the references in its VehicleRefData; the other builds the world with its
 * two maps, activates map 0 and fills it with cars. Both awaken the scene before adding anything
 * to it.
 */
#include <gtest/gtest.h>

#include "content/traffic/traffic_car_templates.hpp"
#include "content/traffic/traffic_world.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/traffic/ai_car_handler.hpp"
#include "game/vehicles/vehicle_ref_data.hpp"
#include "support/scene_fixture.hpp"

using namespace content;
using engine::GameObject;

namespace {

class TrafficWorldTest : public testing_support::SceneFixture {};

}  // namespace

TEST_F(TrafficWorldTest, FiveCarTemplatesCarryEverythingTrafficReads) {
    scene->Awaken();
    TrafficLayers layers = TrafficLayers::Register();
    std::vector<engine::Prefab> templates = TrafficCarTemplates::All(layers);
    ASSERT_EQ(templates.size(), 5u);
    std::vector<std::string> names;
    for (const engine::Prefab& p : templates) {
        names.push_back(p.name);
        GameObject* car = scene->Instantiate(p);
        auto* ref = car->GetComponent<game::VehicleRefData>();
        // Stops the test here, since the checks below dereference the component.
        ASSERT_NE(ref, nullptr) << p.name;
        EXPECT_EQ(ref->Wheels.size(), 4u);
        ASSERT_TRUE(ref->HornAudio);
        EXPECT_TRUE(ref->HornAudio->clip != nullptr);
        EXPECT_FALSE(ref->HornAudio->isPlaying());
        EXPECT_TRUE(ref->Body);
        EXPECT_TRUE(ref->CarHandlerScript);
        ASSERT_TRUE(ref->HazardLightsOff && ref->HazardLightsOn);
        // The lit hazard lights must start at the position the handler stores as HLMovedPos.
        EXPECT_TRUE(ref->HazardLightsOn->localPosition() == ref->CarHandlerScript->HLMovedPos);
        EXPECT_EQ(car->layer, layers.Traffic);
        for (GameObject* part : {car->transform()->Find("Body")->gameObject()})
            EXPECT_EQ(part->layer, layers.Traffic);
    }
    // The order matters as well as the names, because the vectors are compared element by element.
    EXPECT_EQ(names, (std::vector<std::string>{"Saloon", "Hatchback", "Van", "Lorry", "Taxi"}));
}

TEST_F(TrafficWorldTest, Map0TakesTwoHundredCarsAndMap1ItsOwnRoads) {
    scene->Awaken();
    TrafficWorld world = TrafficWorld::Add(*scene, false);
    ASSERT_NE(world.Manager, nullptr);
    game::TrafficLaneManager& tm = *world.Manager;
    ASSERT_EQ(tm.TrafficData.size(), 2u);
    EXPECT_GT(world.LaneCount[1], 0);
    EXPECT_LT(world.LaneCount[1], world.LaneCount[0]);
    // The map is chosen before Fill, which is expected to place all 200 requested cars.
    tm.SetActiveMap(0);
    EXPECT_EQ(TrafficWorld::Fill(tm, 200), 200);
    EXPECT_EQ(tm.MaxRaycastsPerFrame, 4);
    EXPECT_EQ(tm.SparkPool.size(), 5u);
    for (const game::CarData& car : tm.CarObjects) {
        EXPECT_TRUE(car.VehicleObj->transform()->position() == tm.DespawnCarPosition);
        // The handler points back at this very element, so the elements of CarObjects must keep
        // their addresses once filled.
        EXPECT_EQ(car.CarHandler->SelfCarData, &car);
    }
}
