// Button actions in orders the menus do not offer but a tap, a pad and the
// back key together can give: a map started from inside the other one, then
// the menu, then the first map again. No record of the traffic may outlive
// its car.
#include "../game/ads/ads_fixture.hpp"
#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "game/core/screen_manager.hpp"
#include "game/traffic/traffic_lane_manager.hpp"

namespace {

using namespace testing_support;
using Screen = game::ScreenManager::ScreenType;

class LevelFlowFaultsTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        engine::AudioMixer::Main().Reset();
        game = content::GameScene::Build();
        loop->SetScene(game.World.get());
        RunFrames(2);
        Settle();
    }
    void TearDown() override {
        loop->SetScene(nullptr);
        game.World.reset();
        AdsFixture::TearDown();
        engine::AudioMixer::Main().Reset();
    }
    void Enter(int map) {
        content::MenuActions::StartGameMap(map);
        for (int i = 0; i < 600 && !game.Screens->IsIngame(); ++i) {
            if (game.Screens->IsScreenActive(Screen::ControlSelect))
                content::MenuActions::SelectControls(game::ControlMethods::Joystick);
            RunFrames(1);
        }
        ASSERT_TRUE(game.Screens->IsIngame());
    }
    // Lane entries of every map; each names a car by its index in the records.
    std::size_t LaneEntries() const {
        std::size_t n = 0;
        for (const game::MapTrafficData& map : game.Traffic.Manager->TrafficData)
            for (const game::Road& road : map.RoadData)
                for (const game::Lane& lane : road.Lanes) n += lane.ActiveAIVehicles.size();
        return n;
    }

    content::GameScene game;
};

TEST_F(LevelFlowFaultsTest, TheOtherMapStartedFromInsideALevelLeavesNoLaneNamingAGoneCar) {
    Enter(0);
    ASSERT_EQ(game.Traffic.Manager->TotalAIVehicles, 200);
    Enter(1);  // straight from map 0's level
    content::MenuActions::GoMainMenu();
    RunFrames(30);
    EXPECT_EQ(game.Traffic.Manager->TotalAIVehicles, 0);
    EXPECT_EQ(LaneEntries(), 0u) << "lanes still name cars whose records are gone";
    Enter(0);  // the fill walks the lanes
    EXPECT_EQ(game.Traffic.Manager->TotalAIVehicles, 200);
    EXPECT_EQ(LaneEntries(), 200u);
}

}  // namespace
