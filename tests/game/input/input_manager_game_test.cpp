// The input manager with the game around it: the interface switch, the
// control-select screen, the popups, the TV edition and tilt steering.
#include <gtest/gtest.h>

#include "../platform/platform_fixture.hpp"
#include "content/input/input_manager_setup.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/joystick_layout.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/input/tilt_emulator.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/accelerometer_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "sdk/companion/toasts.hpp"

namespace {

using namespace engine;
using game::InputManager;
using Screen = game::ScreenManager::ScreenType;

// Puts the game's managers and the input manager on one object over scripted input. SetUp()
// prepares only the input side; each test calls Build() itself, because the TV flag has to be
// chosen before the scene awakes.
class InputManagerGameTest : public testing_support::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Input, the bridge and the toasts are static state shared by the tests in a process, so
        // they are reset here and again in TearDown().
        Input::Reset();
        Input::keyboardAsJoystick = false;
        game::JarLoader::ResetBridge();
        sdk::Toasts::Clear();
        auto backend = std::make_unique<ScriptedInputBackend>();
        // The module takes ownership of the backend below, so the plain pointer is taken first. It
        // is valid for as long as the module lives.
        script = backend.get();
        module = std::make_unique<InputModule>(std::move(backend));
        loop->AddModule(module.get());
    }
    void TearDown() override {
        // The loop holds a plain pointer to the module, so it is removed before module.reset()
        // frees it. The base teardown runs in between, while the input module still exists.
        loop->RemoveModule(module.get());
        PlatformFixture::TearDown();
        module.reset();
        Input::Reset();
        game::JarLoader::ResetBridge();
        sdk::Toasts::Clear();
    }

    // The containers, labels and the TV flag are filled in before Awaken(), so the components
    // start with everything wired. One frame is then run to get the first update out of the way
    // before the test's own steps.
    void Build(bool tv = false) {
        GameObject* root = scene->CreateGameObject("Game");
        root->AddComponent<game::FirebaseManager>();
        root->AddComponent<game::SaveDataManager>();
        gm = root->AddComponent<game::GameManager>();
        gm->IsAndroidTVBuild = tv;
        screens = root->AddComponent<game::ScreenManager>();
        for (int i = 0; i < game::ScreenManager::ScreenCount; ++i) {
            GameObject* panel = scene->CreateGameObject("Screen " + std::to_string(i));
            panel->SetActive(false);
            screens->ScreenObj.push_back(panel);
        }
        buttons = scene->CreateGameObject("Button Controls");
        tilt = scene->CreateGameObject("Tilt Controls");
        GameObject* hud = scene->CreateGameObject("Touch Buttons");
        gm->ButtonControlsContainer = buttons;
        gm->TiltControlsContainer = tilt;
        // The two control containers are also in the toggle list. The HUD object is only in this
        // list, so no control method has it as its container.
        gm->ControllerInputToggleObjects = {buttons, tilt, hud};

        popups = root->AddComponent<game::MessagePopupManager>();
        popups->Container = scene->CreateGameObject("Popup");
        popups->TitleLabel =
            scene->CreateGameObject("Title", popups->Container->transform())->AddComponent<UILabel>();
        popups->BodyLabel =
            scene->CreateGameObject("Body", popups->Container->transform())->AddComponent<UILabel>();
        popups->Container->SetActive(false);

        input = content::InputManagerSetup::Add(*scene, root);
        scene->Awaken();
        RunFrames(1);
    }
    void Frame() { RunFrames(1); }
    // Gives an empty title while no popup is open, so one comparison checks both that a popup
    // shows and which one it is.
    std::string Title() const { return popups->IsOpen() ? popups->TitleLabel->text() : ""; }
    std::string LastToast() const {
        auto shown = sdk::Toasts::Shown();
        return shown.empty() ? "" : shown.back().Text;
    }

    ScriptedInputBackend* script = nullptr;
    std::unique_ptr<InputModule> module;
    game::GameManager* gm = nullptr;
    game::ScreenManager* screens = nullptr;
    game::MessagePopupManager* popups = nullptr;
    InputManager* input = nullptr;
    GameObject* buttons = nullptr;
    GameObject* tilt = nullptr;
};

TEST_F(InputManagerGameTest, ControllerModeHidesTheTouchInterfaceAndLeavesControlSelect) {
    Build();
    screens->SetScreen(Screen::Ingame, true);
    // False keeps Ingame showing underneath, so the game screen is what remains once ControlSelect
    // is closed.
    screens->SetScreen(Screen::ControlSelect, false);
    script->Next().ConnectJoystick("Xbox One S Controller");
    Frame();
    // Connecting the pad has not switched modes yet, so the touch interface is still there. The
    // button press in the next frame does it.
    EXPECT_TRUE(buttons->activeSelf());
    script->Next().JoystickButton(0, JoystickLayout::North, true);
    Frame();
    ASSERT_TRUE(input->IsControllerActive());
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_FALSE(screens->IsScreenActive(Screen::ControlSelect));
    EXPECT_TRUE(screens->IsIngame());

    // One touch is enough to leave controller mode and bring the touch interface back.
    script->Next().TouchDown(0, {10, 10});
    Frame();
    EXPECT_FALSE(input->IsControllerActive());
    EXPECT_TRUE(buttons->activeSelf());  // the saved joystick method's container again
    EXPECT_FALSE(tilt->activeSelf());
}

TEST_F(InputManagerGameTest, KeyboardHelpOnAKeyboardDeviceAndOnH) {
    Build();
    EXPECT_EQ(Title(), "");
    // Clears any popup left from start-up, so the title checked below can only come from the H
    // key.
    popups->CleanupStoredFunctions();
    script->Next().KeyDown(KeyCode::H);
    Frame();
    EXPECT_EQ(Title(), "Keyboard Controller Detected");
    EXPECT_EQ(
        popups->BodyLabel->text(),
        "[FFFF00]W[-],[FFFF00]A[-],[FFFF00]S[-],[FFFF00]D[-] or [FFFF00]arrow keys[-] to accelerate and "
        "turn\n[FFFF00]Q[-] and [FFFF00]C[-] to switch sirens and camera angles\n [FFFF00]Shift[-] for "
        "handbrake");
    popups->CleanupStoredFunctions();
    EXPECT_EQ(Title(), "");

    Input::keyboardAsJoystick = true;  // the keyboard device appears
    Frame();
    EXPECT_EQ(Title(), "Keyboard Controller Detected");
    popups->CleanupStoredFunctions();
    // The popup reacts to the refreshed device list, in which the keyboard still stands beside the
    // new pad.
    script->Next().ConnectJoystick(
        "Amazon Fire Game Controller");  // a pad is no keyboard, but the list is refreshed
    Frame();
    EXPECT_EQ(Title(), "Keyboard Controller Detected");
}

TEST_F(InputManagerGameTest, TheTVEditionWarnsOnceAndTakesUpAPadWithoutAButton) {
    Build(true);
    Settle();
    EXPECT_EQ(Title(), "No Input Device Connected!");
    EXPECT_EQ(
        popups->BodyLabel->text(),
        "This is the android TV version of this game!\nPlease connect a controller or android remote to be "
        "used as an input device!");
    // The two-text form: the text is the one parameter (the journal keeps names as the SDK stores them).
    std::vector<nlohmann::json> tv;
    // Only the events with this name are kept, so that the warning can be shown to have been
    // logged exactly once.
    for (auto& e : GameEvents()) {
        if (e["name"] == "tv_build_no_input_devices") tv.push_back(e["parameters"]);
    }
    ASSERT_EQ(tv.size(), 1u);
    EXPECT_TRUE(tv[0].contains("logged_0_seconds_after_app_start!")) << tv[0].dump();
    popups->CleanupStoredFunctions();
    // There is still no input device in this frame, so a warning tied only to that condition would
    // open again.
    Frame();
    EXPECT_EQ(Title(), "");  // once per run

    // No button is pressed, yet controller mode starts in the same frame. Without the TV flag a
    // pad waits for a button.
    script->Next().ConnectJoystick("NVIDIA Controller v01.03");
    Frame();
    EXPECT_TRUE(input->IsControllerActive());
    EXPECT_EQ(LastToast(), "Now using nvidia controller v01.03 for game input!");
    // Unplugging brings back the state that caused the warning, and even then it is not shown a
    // second time.
    script->Next().DisconnectJoystick(0);
    Frame();
    EXPECT_FALSE(input->IsControllerActive());
    Frame();
    EXPECT_EQ(Title(), "");
}

TEST_F(InputManagerGameTest, TiltSteersOnlyInGameInTouchModeWithTheTiltMethod) {
    Build();
    game::AccelerometerManager* accel = game::AccelerometerManager::Instance;
    ASSERT_NE(accel, nullptr);
    // Calibration is done at angles 0 and 30, then the device is moved to 30 and 30. Only the
    // first angle differs from the calibrated pose, and that is the one that steers.
    Input::OverrideAcceleration(TiltEmulator::Gravity(0.0f, 30.0f));
    accel->SetCalibrationAngle();
    Input::OverrideAcceleration(TiltEmulator::Gravity(30.0f, 30.0f));
    // Reads the axis that tilt writes rather than the final turn value, so pad input cannot hide
    // whether tilt is still writing.
    auto tiltAxis = [this] { return input->GetExtraAxisVal("Horizontal_TouchInput"); };

    gm->SetControlMethod(game::ControlMethods::Tilt);
    screens->SetScreen(Screen::Menu, true);
    RunFrames(5);
    EXPECT_FLOAT_EQ(tiltAxis(), 0.0f);  // off the in-game screen
    screens->SetScreen(Screen::Ingame, true);
    RunFrames(30);
    float steering = tiltAxis();
    EXPECT_GT(steering, 0.3f);
    // Nothing else is steering, so the tilt value reaches the turn query unchanged.
    EXPECT_NEAR(input->GetHorizontalTurn(), steering, 1e-6f);

    script->Next().ConnectJoystick("Xbox 360 Controller").JoystickButton(0, JoystickLayout::South, true);
    RunFrames(2);
    ASSERT_TRUE(input->IsControllerActive());
    // The opposite tilt would pull the axis away from its stored value if it were still being
    // read, so an unchanged value shows that tilt is ignored.
    Input::OverrideAcceleration(TiltEmulator::Gravity(-30.0f, 30.0f));
    RunFrames(10);
    EXPECT_FLOAT_EQ(tiltAxis(), steering);  // left at its last value in controller mode

    // The method is changed before the touch ends controller mode. With Tilt still selected,
    // steering would resume on the in-game screen and move the axis.
    gm->SetControlMethod(game::ControlMethods::Joystick);
    script->Next().TouchDown(0, {5, 5});
    RunFrames(10);
    EXPECT_FALSE(input->IsControllerActive());
    EXPECT_FLOAT_EQ(tiltAxis(), steering);  // nor with the joystick method
    // The override is static state of Input, so the test takes it away when done.
    Input::OverrideAcceleration(std::nullopt);
}

}  // namespace
