// The input manager: the logical buttons per column, every query with its
// precedence, controller mode with its toasts, and the table's faults.
#include "game/input/input_manager.hpp"

#include <gtest/gtest.h>

#include "input_manager_fixture.hpp"

namespace {

using namespace engine;
using game::InputManager;
using testing_support::InputManagerFixture;

constexpr int Xbox = 0;  // the first pad's slot

// Each helper queues one change and runs the frame that applies it, so the queries that follow see
// it at once. Buttons, axes and keys stay as set until a later call changes them, and the tests
// use this to hold several inputs together.
class InputManagerTest : public InputManagerFixture {
protected:
    // The left trigger is set to 0 in the same frame as the connection, so the tests start with no
    // brake from the pad.
    void ConnectPad(const char* name = "Xbox 360 Controller") {
        script->Next().ConnectJoystick(name).JoystickAxis(Xbox, JoystickLayout::LeftTrigger, 0.0f);
        Frame();
    }
    void PadButton(int button, bool down) {
        script->Next().JoystickButton(Xbox, button, down);
        Frame();
    }
    void PadAxis(int axis, float value) {
        script->Next().JoystickAxis(Xbox, axis, value);
        Frame();
    }
    void Key(KeyCode key, bool down) {
        script->Next().Key(key, down);
        Frame();
    }
};

TEST_F(InputManagerTest, KeyboardDrivesEveryVehicleQuery) {
    AddManager();
    Frame();
    EXPECT_FALSE(manager->IsControllerAvailable());
    Key(KeyCode::W, true);
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 1.0f);
    Key(KeyCode::DownArrow, true);  // throttle and brake together cancel
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 0.0f);
    Key(KeyCode::W, false);
    // The down arrow is still held, so letting go of W leaves the brake alone at -1.
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), -1.0f);

    Key(KeyCode::A, true);
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), -1.0f);
    Key(KeyCode::RightArrow, true);  // both pad directions: the equal case adds the left value
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 1.0f);
    Key(KeyCode::A, false);
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 1.0f);

    Key(KeyCode::F, true);
    EXPECT_FLOAT_EQ(manager->GetWheelie(), 1.0f);
    Key(KeyCode::LeftShift, true);
    EXPECT_FLOAT_EQ(manager->GetHandbrake(), 1.0f);
    // Checked while the handbrake is held, to show that Shift does not set off nitro as well.
    EXPECT_FLOAT_EQ(manager->GetNitro(), 0.0f);
    Key(KeyCode::N, true);
    EXPECT_FLOAT_EQ(manager->GetNitro(), 1.0f);
}

TEST_F(InputManagerTest, PadStickAndDPadCombine) {
    AddManager();
    ConnectPad();
    ASSERT_TRUE(manager->IsControllerAvailable());
    EXPECT_EQ(manager->MainController()->RefName, "xbox 360 controller");

    PadAxis(JoystickLayout::LeftX, -1.0f);
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), -1.0f);
    PadButton(JoystickLayout::DPadRight, true);  // full left stick with pad right
    // The stick and the pad are added: -1 + 1 = 0.
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 0.0f);
    PadAxis(JoystickLayout::LeftX, 1.0f);  // not clamped
    // 1 from the stick plus 1 from the pad gives 2, so callers must be ready for turn values
    // beyond -1 to 1.
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 2.0f);
    PadButton(JoystickLayout::DPadLeft, true);  // both pressed add the left value
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 2.0f);
    PadButton(JoystickLayout::DPadLeft, false);
    PadButton(JoystickLayout::DPadRight, false);
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 1.0f);

    PadAxis(JoystickLayout::RightTrigger, 0.6f);
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 0.6f);
    PadAxis(JoystickLayout::LeftTrigger, 1.0f);
    // Throttle minus brake: 0.6 - 1.0 = -0.4.
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), -0.4f);
    PadButton(JoystickLayout::South, true);  // the bottom face button is full throttle
    // The face button counts as 1 in place of the trigger's 0.6, so the sum is 1 - 1 = 0. The left
    // trigger is still fully pressed.
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 0.0f);

    PadAxis(JoystickLayout::LeftY, 1.0f);  // pulled back: lean back
    EXPECT_FLOAT_EQ(manager->GetWheelie(), 1.0f);
    PadButton(JoystickLayout::LeftShoulder, true);
    PadButton(JoystickLayout::RightShoulder, true);
    EXPECT_FLOAT_EQ(manager->GetHandbrake(), 1.0f);
    EXPECT_FLOAT_EQ(manager->GetNitro(), 1.0f);
}

TEST_F(InputManagerTest, TouchAxesOverrideEveryControllerInput) {
    AddManager();
    ConnectPad();
    // The pad is pushed fully one way on all three queries and the touch values below point the
    // other way, so a mix of the two would show. Adding them would turn -0.25 into 0.75.
    script->Next()
        .JoystickAxis(Xbox, JoystickLayout::RightTrigger, 1.0f)
        .JoystickAxis(Xbox, JoystickLayout::LeftX, 1.0f)
        .JoystickAxis(Xbox, JoystickLayout::LeftY, 1.0f);
    Frame();
    manager->SetAxis("Vertical_TouchInput", -1.0f);
    manager->SetAxis("Horizontal_TouchInput", -0.25f);
    manager->SetAxis("Lean_TouchInput", -1.0f);
    // No frame is run after SetAxis(), so the touch axes take effect at once and do not wait for
    // the next read of the logical buttons.
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), -1.0f);
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), -0.25f);
    EXPECT_FLOAT_EQ(manager->GetWheelie(), -1.0f);
    // A touch axis at 0 counts as not in use and hands control back to the pad, which is still
    // held over.
    manager->SetAxis("Vertical_TouchInput", 0.0f);
    manager->SetAxis("Horizontal_TouchInput", 0.0f);
    manager->SetAxis("Lean_TouchInput", 0.0f);
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 1.0f);
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 1.0f);
    EXPECT_FLOAT_EQ(manager->GetWheelie(), 1.0f);
}

TEST_F(InputManagerTest, VirtualAxesAddToEngineAxesAndClamp) {
    AddManager();
    ConnectPad();
    // An axis that was never set reads 0 and is no error.
    EXPECT_FLOAT_EQ(manager->GetExtraAxisVal("Horizontal"), 0.0f);
    manager->SetAxis("Horizontal", 0.5f);
    EXPECT_FLOAT_EQ(manager->GetAxis("Horizontal"), 0.5f);
    PadAxis(JoystickLayout::LeftX, 0.8f);
    // The stick's share and the virtual 0.5 would together pass 1, so the sum is clamped.
    EXPECT_FLOAT_EQ(manager->GetAxis("Horizontal"), 1.0f);
    manager->SetAxis("Horizontal", -0.5f);  // rewrites the one entry
    EXPECT_EQ(manager->InputExtra.size(), 1u);
    // The engine's own value is used instead of a literal, so the check covers only the virtual
    // part that is added to it.
    EXPECT_NEAR(manager->GetAxis("Horizontal"), Input::GetAxis("Horizontal") - 0.5f, 1e-6f);
    manager->SetAxis("Horizontal", -3.0f);
    // The clamp works at the lower end too: no stick position can lift -3 back above -1.
    EXPECT_FLOAT_EQ(manager->GetAxisRaw("Horizontal"), -1.0f);
    // The on-screen stick's axis reaches the steering through the mapping table.
    PadAxis(JoystickLayout::LeftX, 0.0f);
    manager->SetAxis("Horizontal", 0.3f);
    // The frame run by PadAxis() has already stored the logical buttons with the old axis value.
    // Without clearing them the turn would still read 0.
    manager->ControllerInputCache.clear();
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 0.3f);
}

TEST_F(InputManagerTest, LogicalButtonsAreReadOncePerFrame) {
    AddManager();
    ConnectPad();
    PadAxis(JoystickLayout::LeftX, 0.0f);
    manager->SetAxis("Horizontal", 0.4f);
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 0.0f);  // cached by this frame's mode check
    // A new frame reads the buttons afresh and picks up the 0.4 set during the last one.
    Frame();
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 0.4f);
}

// The query remembers the value it last returned and gives a new one only when it differs, so a
// held direction moves the menu one step. The order of the calls matters, because each one updates
// that memory.
TEST_F(InputManagerTest, MenuNavigationReturnsEachChangeOnce) {
    AddManager();
    ConnectPad();
    PadButton(JoystickLayout::DPadUp, true);
    EXPECT_FLOAT_EQ(manager->GetMenuNavigation(), -1.0f);  // up counts negative
    Frame();
    EXPECT_FLOAT_EQ(manager->GetMenuNavigation(), 0.0f);  // held: no repeat
    PadButton(JoystickLayout::DPadUp, false);
    EXPECT_FLOAT_EQ(manager->GetMenuNavigation(), 0.0f);  // back to 0 is a change to 0
    PadButton(JoystickLayout::DPadRight, true);
    // Right counts positive like down, and left counts negative like up.
    EXPECT_FLOAT_EQ(manager->GetMenuNavigation(), 1.0f);
    PadButton(JoystickLayout::DPadRight, false);
    EXPECT_FLOAT_EQ(manager->GetMenuNavigation(), 0.0f);
    PadAxis(JoystickLayout::LeftY, 1.0f);  // stick down
    EXPECT_FLOAT_EQ(manager->GetMenuNavigation(), 1.0f);
    PadButton(JoystickLayout::DPadLeft, true);  // vertical stick plus the pad's left: 1 - 1
    EXPECT_FLOAT_EQ(manager->GetMenuNavigation(), 0.0f);
    PadAxis(JoystickLayout::LeftY, 0.0f);
    PadAxis(JoystickLayout::LeftX, -0.5f);  // horizontal stick plus the pad's left, clamped
    // -0.5 from the stick and -1 from the pad make -1.5, clamped to -1. The previous answer was 0,
    // so this counts as a change.
    EXPECT_FLOAT_EQ(manager->GetMenuNavigation(), -1.0f);
}

TEST_F(InputManagerTest, ConfirmAndFaceButtonsAreTrueOncePerPress) {
    AddManager();
    ConnectPad();
    PadButton(JoystickLayout::Start, true);
    EXPECT_TRUE(manager->GetMenuConfirm());
    // The press is used up by the first call, even within the same frame, so two callers cannot
    // both get it.
    EXPECT_FALSE(manager->GetMenuConfirm());
    PadButton(JoystickLayout::South, true);  // still held (another button): no new confirm
    EXPECT_FALSE(manager->GetMenuConfirm());
    // Both buttons have to be up before the next press counts, since Start and South feed the same
    // confirm.
    PadButton(JoystickLayout::Start, false);
    PadButton(JoystickLayout::South, false);
    EXPECT_FALSE(manager->GetMenuConfirm());
    PadButton(JoystickLayout::South, true);
    EXPECT_TRUE(manager->GetMenuConfirm());

    // Plain functions, not pointers to members: GCC's vptr check misreads a
    // member-pointer call on a fixture member and reports a sound object.
    struct Case {
        int button;
        // The lambdas below capture nothing and so convert to this plain function pointer; the
        // manager is passed in as an argument.
        bool (*query)(InputManager&);
    };
    // The three buttons go through the same steps: up, pressed, held, up and pressed again, which
    // must give false, true, false, false, true.
    for (Case c : {Case{JoystickLayout::Back, [](InputManager& m) { return m.GetBackscreenKey(); }},
                   Case{JoystickLayout::North, [](InputManager& m) { return m.GetTopButton(); }},
                   Case{JoystickLayout::East, [](InputManager& m) { return m.GetRightButton(); }}}) {
        EXPECT_FALSE(c.query(*manager)) << c.button;
        PadButton(c.button, true);
        EXPECT_TRUE(c.query(*manager)) << c.button;
        Frame();
        EXPECT_FALSE(c.query(*manager)) << c.button;
        PadButton(c.button, false);
        EXPECT_FALSE(c.query(*manager)) << c.button;
        PadButton(c.button, true);
        EXPECT_TRUE(c.query(*manager)) << c.button;
    }
}

TEST_F(InputManagerTest, KeyboardKeysConfirmAndGoBack) {
    AddManager();
    Frame();
    // The keys are not released between the steps, so each query must answer to its own key while
    // the earlier ones are still down.
    Key(KeyCode::Space, true);
    EXPECT_TRUE(manager->GetMenuConfirm());
    Key(KeyCode::Escape, true);
    EXPECT_TRUE(manager->GetBackscreenKey());
    Key(KeyCode::C, true);
    EXPECT_TRUE(manager->GetTopButton());
    Key(KeyCode::Q, true);
    EXPECT_TRUE(manager->GetRightButton());
}

TEST_F(InputManagerTest, ControllerModeFollowsButtonsTouchesAndHotPlug) {
    AddManager();
    ConnectPad();
    PadAxis(JoystickLayout::RightTrigger, 1.0f);  // triggers never wake controller mode
    EXPECT_FALSE(manager->IsControllerActive());
    PadButton(JoystickLayout::Start, true);  // nor the system buttons
    EXPECT_FALSE(manager->IsControllerActive());
    EXPECT_TRUE(ToastTexts().empty());

    // Touch and button arrive in the same frame, and touch wins.
    script->Next().TouchDown(0, {100, 100}).JoystickButton(Xbox, JoystickLayout::South, true);
    Frame();
    EXPECT_FALSE(manager->IsControllerActive());  // not while the screen is touched
    script->Next().TouchUp(0, {100, 100});
    // The first frame delivers the end of the touch, and the second is the first one that starts
    // without it. South has been down since before, so a held button is enough and no new press is
    // needed.
    Frame();
    Frame();
    EXPECT_TRUE(manager->IsControllerActive());
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Now using xbox 360 controller for game input!"});

    script->Next().TouchDown(0, {100, 100});
    Frame();
    EXPECT_FALSE(manager->IsControllerActive());
    EXPECT_EQ(ToastTexts().back(), "Now using touch for game input!");
    script->Next().TouchUp(0, {100, 100});
    Frame();
    Frame();
    EXPECT_TRUE(manager->IsControllerActive());  // the button is still held

    script->Next().DisconnectJoystick(Xbox);
    Frame();
    EXPECT_FALSE(manager->IsControllerAvailable());
    EXPECT_FALSE(manager->IsControllerActive());
    EXPECT_EQ(ToastTexts().back(), "Controller disconnected! Now using touch for game input!");
    // The four toasts are controller, touch, controller again and the disconnection. The refused
    // wake-ups above added none.
    EXPECT_EQ(ToastTexts().size(), 4u);
    // With no device left the pointer is null, so callers have to check it before use.
    EXPECT_EQ(manager->MainController(), nullptr);
}

TEST_F(InputManagerTest, AnEmptySlotNeverBecomesTheMainController) {
    // With the keyboard as a joystick it stands in the device list behind the two pads, as the
    // last one to fall back on.
    AddManager(true);
    script->Next().ConnectJoystick("Xbox 360 Controller").ConnectJoystick("Amazon Fire Game Controller");
    Frame();
    EXPECT_EQ(manager->MainController()->Type, game::ButtonMapType::Xbox);
    script->Next().DisconnectJoystick(0);
    Frame();
    // Unplugging does not shorten the list: slot 0 stays with an empty name, so the second pad and
    // the keyboard keep their indexes. The search for a main controller has to pass over the empty
    // name.
    ASSERT_EQ(manager->ConnectedControllers.size(), 3u);
    EXPECT_EQ(manager->ConnectedControllers[0].RefName, "");
    EXPECT_EQ(manager->MainController()->Type, game::ButtonMapType::Amazon);
    script->Next().DisconnectJoystick(1);
    Frame();
    EXPECT_EQ(manager->MainController()->RefName, "keyboard");
    EXPECT_TRUE(manager->IsControllerAvailable());
}

TEST_F(InputManagerTest, KeyboardDeviceDrivesThroughTheDefaultColumn) {
    AddManager(true);
    Frame();
    ASSERT_TRUE(manager->IsControllerAvailable());
    EXPECT_EQ(manager->MainController()->Type, game::ButtonMapType::Default);
    Key(KeyCode::UpArrow, true);
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 1.0f);
    // The arrow key counts as a button of the keyboard device, so it switches to controller mode
    // just as a pad button would.
    EXPECT_TRUE(manager->IsControllerActive());
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Now using keyboard for game input!"});
}

TEST_F(InputManagerTest, MissingButtonsAndAxesLogOnceAndReadZero) {
    AddManager();
    Frame();
    Debug::ClearCapture();
    // Points the first entry of the table at an axis the engine does not have, so reading that
    // button has to fail.
    manager->ButtonMap[0].KeyboardInputType = game::InputType::Axis;
    manager->ButtonMap[0].KeyboardAxisName = {"No Such Axis"};
    // The faults are repeated over three frames, because the point is that they are reported once
    // and not on each read.
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_FLOAT_EQ(manager->GetControllerInputValue("no_such_button"), 0.0f);
        EXPECT_FLOAT_EQ(manager->GetControllerInputValue(manager->ButtonMap[0].RefName), 0.0f);
        manager->SetAxis("Also Missing", 1.0f);
        // The value 1 set just before is not returned: an axis unknown to the engine reads 0 even
        // with a virtual value.
        EXPECT_FLOAT_EQ(manager->GetAxis("Also Missing"), 0.0f);
    }
    // One error for each of the three bad names, though each was read three times.
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 3u);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "no_such_button"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "No Such Axis"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "Also Missing"));
}

TEST_F(InputManagerTest, TheFirstManagerStays) {
    AddManager();
    auto* second = scene->CreateGameObject("Second")->AddComponent<InputManager>();
    EXPECT_EQ(InputManager::Instance, manager);
    // The second manager must not clear Instance when it is destroyed, as the pointer belongs to
    // the first one, which is still in use.
    Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(InputManager::Instance, manager);
}

}  // namespace
