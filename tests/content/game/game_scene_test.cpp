// The whole game scene headless on the deterministic clock: start-up, the
// loop from the menu into each map and back, the traffic fill per map and
// graphics tier, fuel running dry, and the screens in the analytics journal.
// The ads stand-in runs on a manual clock that these tests do not move.
#include "content/game/game_scene.hpp"
#include "../../game/ads/ads_fixture.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/render/graphics.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/core/fuel_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/refueling_button.hpp"
#include "game/core/screen_manager.hpp"
#include "game/traffic/traffic_lane_manager.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;
using Screen = ScreenManager::ScreenType;

class GameSceneTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        AudioMixer::Main().Reset();
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        input = std::make_unique<InputModule>(std::move(backend));
        loop->AddModule(input.get());
    }
    void TearDown() override {
        loop->SetScene(nullptr);
        game.World.reset();
        Graphics::SetActiveTier(Graphics::HighestTier);
        loop->RemoveModule(input.get());
        AdsFixture::TearDown();
        AudioMixer::Main().Reset();
    }
    void Build() {
        game = content::GameScene::Build();
        loop->SetScene(game.World.get());
        RunFrames(2);
        // The analytics SDK answers on its own thread; wait for it and the
        // replay of what was held back, so the journal's order is the calls'.
        Settle();
    }
    // Enters a map and answers the control prompt the first time.
    void EnterMap(int map) {
        content::MenuActions::StartGameMap(map);
        for (int i = 0; i < 200 && !game.Screens->IsIngame(); ++i) {
            if (game.Screens->IsScreenActive(Screen::ControlSelect))
                content::MenuActions::SelectControls(ControlMethods::Joystick);
            RunFrames(1);
        }
        ASSERT_TRUE(game.Screens->IsIngame());
    }

    // Presses and releases the back key over the next two frames.
    void PressBack() {
        script->Next().KeyDown(KeyCode::Escape);
        RunFrames(1);
        script->Next().KeyUp(KeyCode::Escape);
        RunFrames(1);
    }

    content::GameScene game;
    ScriptedInputBackend* script = nullptr;
    std::unique_ptr<InputModule> input;
};

TEST_F(GameSceneTest, MapZeroFillsWithTrafficAndTheMenuClearsIt) {
    Build();
    EXPECT_TRUE(game.Screens->IsScreenActive(Screen::AdPersonalisation));
    content::MenuActions::ContinuePastAdPersonalisation();
    content::MenuActions::GoLevelSelect();
    EnterMap(0);
    EXPECT_TRUE(game.Screens->IsIngame());
    EXPECT_EQ(game.Traffic.Manager->TotalAIVehicles, 200);
    EXPECT_TRUE(game.Player->activeSelf());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "the traffic fill placed 200 of 200 cars"));
    RunFrames(30);
    EXPECT_FALSE(game.Game->IsPaused());

    content::MenuActions::PauseGame();
    EXPECT_TRUE(game.Game->IsPaused());
    content::MenuActions::GoMainMenu();
    RunFrames(30);
    EXPECT_TRUE(game.Screens->IsScreenActive(Screen::Menu));
    EXPECT_FALSE(game.Game->IsPaused());
    EXPECT_FALSE(game.Player->activeSelf());
    EXPECT_EQ(game.Traffic.Manager->TotalAIVehicles, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameSceneTest, MapOneGetsNoTrafficAndTheLowestTierFillsTo150) {
    Build();
    EnterMap(1);
    EXPECT_TRUE(game.Screens->IsIngame());
    EXPECT_EQ(game.Traffic.Manager->TotalAIVehicles, 0);
    EXPECT_TRUE(game.Game->MapObjects[1]->activeSelf());
    EXPECT_FALSE(game.Game->MapObjects[0]->activeSelf());

    content::MenuActions::GoMainMenu();
    Graphics::SetActiveTier(0);
    EnterMap(0);
    EXPECT_EQ(game.Traffic.Manager->TotalAIVehicles, 150);
}

TEST_F(GameSceneTest, EmptyTankPausesOnTheOutOfFuelScreenAndTheRefuelResumes) {
    Build();
    EnterMap(1);
    game.Fuel->DrainFuel(-(game.Fuel->MaxFuel + 1.0f));
    EXPECT_TRUE(game.Screens->IsScreenActive(Screen::OutOfFuel));
    EXPECT_TRUE(game.Game->IsPaused());
    EXPECT_EQ(game.Fuel->RemainingFuel(), game.Fuel->MaxFuel);
    EXPECT_EQ(game.Game->AnalyticsTotalRefuels, 1);

    RefuelingButton* refuel = RefuelingButton::Instance;
    ASSERT_NE(refuel, nullptr);
    content::MenuActions::DoRefuel();  // still refuelling: nothing happens
    EXPECT_TRUE(game.Screens->IsScreenActive(Screen::OutOfFuel));
    RunFrames(20);
    EXPECT_EQ(refuel->FuelingLabel->text().size(), 12u);
    RunFrames(300);  // five seconds of real time
    EXPECT_EQ(refuel->FuelingLabel->text(), "Continue >");
    content::MenuActions::DoRefuel();
    EXPECT_TRUE(game.Screens->IsIngame());
    EXPECT_FALSE(game.Game->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameSceneTest, BackKeyPausesThenOpensTheBackscreenWhoseResumeLeavesThePause) {
    Build();
    EnterMap(1);
    PressBack();
    EXPECT_TRUE(game.Screens->IsScreenActive(Screen::Pause));
    EXPECT_TRUE(game.Game->IsPaused());
    PressBack();
    EXPECT_TRUE(game.Game->IsBackscreenOpen());
    EXPECT_TRUE(game.Screens->IsScreenTopmost(Screen::Backscreen));
    content::MenuActions::BackscreenResume();
    EXPECT_FALSE(game.Game->IsBackscreenOpen());
    EXPECT_TRUE(game.Screens->IsScreenTopmost(Screen::Pause));
    EXPECT_TRUE(game.Game->IsPaused());

    // In the menus the key toggles the back-screen.
    content::MenuActions::GoMainMenu();
    PressBack();
    EXPECT_TRUE(game.Game->IsBackscreenOpen());
    EXPECT_TRUE(game.Screens->IsScreenActive(Screen::Menu));
    PressBack();
    EXPECT_FALSE(game.Game->IsBackscreenOpen());
    EXPECT_FALSE(game.Game->IsPaused());
}

TEST_F(GameSceneTest, ScreensAreReportedInOrder) {
    Build();
    content::MenuActions::ContinuePastAdPersonalisation();
    content::MenuActions::GoLevelSelect();
    EnterMap(1);
    Settle();
    // Choosing controls hides the prompt (the game comes back to the top) and
    // then shows the game.
    std::vector<std::string> names;
    for (auto& s : JournalCalls("analytics", "screen")) names.push_back(s["screen_name"]);
    const std::vector<std::string> expected = {
        "ad_personalisation", "main_menu", "level_selection", "loading", "ingame",
        "control_select",     "ingame",    "ingame"};
    EXPECT_EQ(names, expected);
}

}  // namespace
