// The whole game scene headless on the deterministic clock: start-up, the
// loop from the menu into each map and back, the traffic fill per map and
// graphics tier, fuel running dry, and the screens in the analytics journal.
// The ads stand-in runs on a manual clock that these tests do not move.
#include "content/game/game_scene.hpp"
#include "../../game/ads/ads_fixture.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/joystick_layout.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/render/graphics.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/fuel_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/refueling_button.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/traffic/traffic_lane_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"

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

    // Presses and releases a pad button over the next two frames.
    void PressPad(int button) {
        script->Next().JoystickButton(0, button, true);
        RunFrames(1);
        script->Next().JoystickButton(0, button, false);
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

TEST_F(GameSceneTest, MapStartRestoresTheSavedVehicleAndPlacementSavesTheDistance) {
    Build();
    game.Save->PlayerAnalytics.LastSelectedVehicleID = 1;
    content::MenuActions::StartGameMap(0);
    EXPECT_EQ(game.Roster->ActiveVehicleId, 1);
    // Driven before this level enter and not saved yet: placement saves it.
    game.Roster->TotalDriveDistance = 12.5f;
    EnterMap(0);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(VehicleManager::DriveDistanceKey, 0.0f), 12.5f);
    const VehicleData& police = game.Roster->Vehicles[1];
    EXPECT_TRUE(police.Container->activeSelf());
    EXPECT_FALSE(game.Player->activeSelf());
    EXPECT_EQ(game.Camera->ActiveFollowTarget.get(), police.Camera3rdPersonTransform.get());
    EXPECT_LT(Vector3::Distance(police.Container->transform()->position(),
                                game.Game->SpawnPositions[0]->position()),
              0.1f);
}

TEST_F(GameSceneTest, PadTopAndRightButtonsStepTheCameraAndTheSirenOnlyInGame) {
    Build();
    game.Save->PlayerAnalytics.LastSelectedVehicleID = 1;  // the police bike has sirens
    script->Next().ConnectJoystick("Xbox 360 Controller");
    RunFrames(1);
    PressPad(JoystickLayout::South);  // takes up controller mode
    ASSERT_TRUE(game.Input->IsControllerActive());
    EnterMap(1);
    const int angle = game.Camera->CameraAngle;
    PressPad(JoystickLayout::East);
    EXPECT_EQ(game.Roster->Vehicles[1].ActiveSirenType, SirenTypes::Stinger);
    EXPECT_EQ(game.Camera->CameraAngle, angle);
    PressPad(JoystickLayout::North);
    EXPECT_EQ(game.Camera->CameraAngle, (angle + 1) % 5);
    EXPECT_EQ(game.Roster->Vehicles[1].ActiveSirenType, SirenTypes::Stinger);

    // Both in one frame.
    script->Next()
        .JoystickButton(0, JoystickLayout::East, true)
        .JoystickButton(0, JoystickLayout::North, true);
    RunFrames(1);
    EXPECT_EQ(game.Roster->Vehicles[1].ActiveSirenType, SirenTypes::Wail);
    EXPECT_EQ(game.Camera->CameraAngle, (angle + 2) % 5);
    script->Next()
        .JoystickButton(0, JoystickLayout::East, false)
        .JoystickButton(0, JoystickLayout::North, false);
    RunFrames(1);

    // Off the in-game screen the buttons do nothing.
    content::MenuActions::PauseGame();
    PressPad(JoystickLayout::East);
    PressPad(JoystickLayout::North);
    EXPECT_EQ(game.Roster->Vehicles[1].ActiveSirenType, SirenTypes::Wail);
    EXPECT_EQ(game.Camera->CameraAngle, (angle + 2) % 5);
}

TEST_F(GameSceneTest, CStepsTheCameraAndTheChosenAngleSurvivesARestart) {
    Build();
    EnterMap(0);
    const int angle = game.Camera->CameraAngle;
    script->Next().KeyDown(KeyCode::C);  // the keyboard device takes up controller mode and steps
    RunFrames(1);
    script->Next().KeyUp(KeyCode::C);
    RunFrames(1);
    ASSERT_EQ(game.Camera->CameraAngle, (angle + 1) % 5);
    script->Next().KeyDown(KeyCode::C);
    RunFrames(1);
    script->Next().KeyUp(KeyCode::C);
    RunFrames(1);
    const int chosen = (angle + 2) % 5;
    ASSERT_EQ(game.Camera->CameraAngle, chosen);

    // Quit and start again on the same preference store: the next level
    // enter uses the angle chosen.
    loop->Shutdown();
    loop->SetScene(nullptr);
    game.World.reset();
    Build();
    EXPECT_EQ(game.Camera->CameraAngle, chosen);
    EnterMap(0);
    EXPECT_EQ(game.Camera->CameraAngle, chosen);
    EXPECT_FLOAT_EQ(game.Camera->MainCamera->nearClipPlane, chosen == 1 ? 0.01f : 0.1f);
}

TEST_F(GameSceneTest, ASunkCarsFlipRunsAWholeLevelEnterBackToTheSpawnPoint) {
    Build();
    EnterMap(0);
    RunFrames(30);
    game.Player->transform()->SetPosition(game.Player->transform()->position() + Vector3{40.0f, 0.0f, 0.0f});
    game.Game->CarDestroyed();
    EXPECT_TRUE(game.Screens->IsScreenActive(Screen::Loading));
    EXPECT_FALSE(game.Player->activeSelf());
    EnterMap(0);
    EXPECT_TRUE(game.Player->activeSelf());
    EXPECT_LT(
        Vector3::Distance(game.Player->transform()->position(), game.Game->SpawnPositions[0]->position()),
        0.1f);
}

}  // namespace
