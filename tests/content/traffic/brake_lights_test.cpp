// A traffic car's brake lights follow its lane speed.
#include <gtest/gtest.h>

#include "content/traffic/brake_lights.hpp"
#include "content/traffic/traffic_car_templates.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "game/traffic/car_data.hpp"
#include "game/vehicles/vehicle_ref_data.hpp"
#include "support/scene_fixture.hpp"

using namespace content;

namespace {

class BrakeLightsTest : public testing_support::SceneFixture {};

}  // namespace

// The test plays the part of the traffic code: it writes speeds into a car record by hand and lets
// frames pass for the lights to react.
TEST_F(BrakeLightsTest, LitWhileSlowingOrStandingAndAMomentAfterOffWhenKnockedOffTheRoad) {
    scene->Awaken();
    std::vector<engine::Prefab> templates = TrafficCarTemplates::All(TrafficLayers::Register());
    engine::GameObject* car = scene->Instantiate(templates.front());
    auto* lights = car->GetComponent<BrakeLights>();
    ASSERT_NE(lights, nullptr);
    ASSERT_TRUE(lights->Lamps && lights->Handler);
    game::CarData record(car);
    lights->Handler->SelfCarData = &record;
    auto lit = [&] { return lights->Lamps->enabled(); };
    EXPECT_FALSE(lit()) << "off until the car drives";

    record.Speed = 1.0f;
    RunFrames(30);
    EXPECT_FALSE(lit()) << "cruising";
    record.Speed = 0.8f;
    RunFrames(1);
    EXPECT_TRUE(lit()) << "slowing";
    // That makes 13 frames since the drop to 0.8 and 33 after the next run, so the hold has to end
    // somewhere between the two.
    RunFrames(12);
    EXPECT_TRUE(lit()) << "held a moment at a steady speed";
    RunFrames(20);
    EXPECT_FALSE(lit()) << "then off";
    record.Speed = 0.05f;
    // Longer than the hold just measured, so lamps still lit now are due to standing and not to
    // the last slowing.
    RunFrames(40);
    EXPECT_TRUE(lit()) << "standing";
    record.IsOnRoad = false;
    RunFrames(40);
    EXPECT_FALSE(lit()) << "a car knocked off the road shows none";
    // The scene outlives this function's local record, so the handler's pointer to it is cut
    // before it would dangle.
    lights->Handler->SelfCarData = nullptr;
}
