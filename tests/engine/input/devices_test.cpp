/*
 * Checks what the input layer reports for joysticks, touches, mouse, rumble and acceleration,
 * driven by scripted events instead of real devices. A test queues events on the script by frame
 * number, counted from 0, or for the next frame, then runs frames and reads the static Input
 * queries. The event for At(1) is therefore seen after the second frame has run. The tilt tests
 * check the emulator that turns keys or mouse position into an acceleration, both through the
 * whole loop and on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/settings.hpp"
#include "input_fixture.hpp"

namespace {

using namespace engine;
using testing_support::InputFixture;
using Names = std::vector<std::string>;

class DevicesTest : public InputFixture {};

TEST_F(DevicesTest, JoystickNamesKeepSlotsThroughHotPlug) {
    script->At(1).ConnectJoystick("Xbox 360 Controller").ConnectJoystick("Sony PLAYSTATION(R)3 Controller");
    script->At(2).DisconnectJoystick(0);
    script->At(3).ConnectJoystick("Amazon Fire Game Controller");
    RunFrames(1);
    // The keyboard counts as a joystick here and is listed after the pads, so connecting pads
    // moves its entry back.
    EXPECT_EQ(Input::GetJoystickNames(), Names{"Keyboard"});
    EXPECT_TRUE(Input::joystickEvents().empty());

    RunFrames(1);
    EXPECT_EQ(Input::GetJoystickNames(),
              (Names{"Xbox 360 Controller", "Sony PLAYSTATION(R)3 Controller", "Keyboard"}));
    // The event list holds the changes of the latest frame only. The size is asserted first
    // because the lines below index into it.
    ASSERT_EQ(Input::joystickEvents().size(), 2u);
    EXPECT_TRUE(Input::joystickEvents()[1].connected);
    EXPECT_EQ(Input::joystickEvents()[1].slot, 1);

    RunFrames(1);  // the removed pad leaves its name empty; the second keeps its number
    EXPECT_EQ(Input::GetJoystickNames(), (Names{"", "Sony PLAYSTATION(R)3 Controller", "Keyboard"}));
    ASSERT_EQ(Input::joystickEvents().size(), 1u);
    EXPECT_FALSE(Input::joystickEvents()[0].connected);
    EXPECT_EQ(Input::joystickEvents()[0].name, "Xbox 360 Controller");

    RunFrames(1);  // a new pad takes the free slot
    EXPECT_EQ(Input::GetJoystickNames(),
              (Names{"Amazon Fire Game Controller", "Sony PLAYSTATION(R)3 Controller", "Keyboard"}));
    RunFrames(1);
    EXPECT_TRUE(Input::joystickEvents().empty());

    // Without the keyboard entry just the two pad slots remain.
    Input::keyboardAsJoystick = false;
    EXPECT_EQ(Input::GetJoystickNames().size(), 2u);
}

TEST_F(DevicesTest, RemovingAPadReleasesItsButtons) {
    // The pad takes slot 0, which the button and axis events name, so it has to be connected first
    // in the chain.
    script->At(0).ConnectJoystick("Pad").JoystickButton(0, 3, true).JoystickAxis(0, 0, 1.0f);
    script->At(1).DisconnectJoystick(0);
    RunFrames(2);
    EXPECT_FALSE(Input::GetKey(KeyCodes::AnyJoystickButton(3)));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(DevicesTest, NeutralisingPadsReleasesButtonsAndCentresAxes) {
    script->At(0)
        .ConnectJoystick("Pad")
        .JoystickButton(0, JoystickLayout::South, true)
        .JoystickAxis(0, 0, -1.0f);
    script->At(0).KeyDown(KeyCode::W);
    // Runs a callback on the input state within the scripted frame, so the release is seen as a
    // normal key-up in that frame and does not just vanish.
    script->At(1).Do([](InputState& s) { s.NeutraliseJoysticks(); });
    RunFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCodes::AnyJoystickButton(JoystickLayout::South)));
    EXPECT_FALSE(Input::GetKey(KeyCodes::AnyJoystickButton(JoystickLayout::South)));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetJoystickNames().front(), "Pad");  // still connected
    EXPECT_TRUE(Input::GetKey(KeyCode::W));               // keys are not pad input
}

// The ids given by the script (7, 9, 11) are mapped to the lowest free finger id, counted from 0.
// An ended touch is still reported for one frame, and its finger id is free in the next.
TEST_F(DevicesTest, TouchPhasesDeltasAndFingerIds) {
    script->At(0).TouchDown(7, {100, 200});
    script->At(1).TouchDown(9, {300, 50});
    script->At(2).TouchMove(7, {110, 190}).TouchMove(7, {120, 205});
    script->At(3).TouchUp(7, {120, 205});
    script->At(4).TouchDown(11, {5, 5});  // reuses the freed finger id 0
    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    RunFrames(1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, (Vector2{120, 205}));
    // The touch went from (100, 200) by (10, -10) and then by (10, 15), which adds up to (20, 5).
    EXPECT_EQ(t.deltaPosition, (Vector2{20, 5}));  // both moves of the frame

    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero());

    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    // The index is not the finger id: the older touch moves up to index 0 and keeps finger id 1,
    // while the new one at index 1 gets the freed id 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    // Clearing first makes sure the error found below comes from this call. An index out of range
    // gives back a touch with finger id 0, so the id alone does not show that the call failed.
    Debug::ClearCapture();
    Touch none = Input::GetTouch(2);
    EXPECT_EQ(none.fingerId, 0);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "GetTouch: index 2 is out of range"));
}

TEST_F(DevicesTest, MouseDrivesPointersButIsNeverATouch) {
    script->At(0).MouseMove({40, 60});
    script->At(1).MouseButton(0, true);
    script->At(2).MouseMove({50, 60});
    script->At(3).MouseButton(0, false);
    RunFrames(1);
    EXPECT_EQ(Input::pointerCount(), 0);  // hovering is no pointer
    EXPECT_EQ(Input::mousePosition(), (Vector3{40, 60, 0}));

    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    ASSERT_EQ(Input::pointerCount(), 1);
    // The mouse pointer has finger id -1, which cannot clash with touches, as theirs start at 0.
    EXPECT_EQ(Input::GetPointer(0).fingerId, -1);
    EXPECT_EQ(Input::GetPointer(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    RunFrames(1);
    EXPECT_EQ(Input::GetPointer(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetPointer(0).deltaPosition, (Vector2{10, 0}));

    RunFrames(1);
    EXPECT_EQ(Input::GetPointer(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    RunFrames(1);
    EXPECT_EQ(Input::pointerCount(), 0);

    // With the simulation off, a pressed button makes no pointer but still reads as a mouse
    // button.
    Input::simulateTouchWithMouse = false;
    script->Next().MouseButton(0, true);
    RunFrames(1);
    EXPECT_EQ(Input::pointerCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
}

// The main pad is the connected one in the lowest slot. If it cannot rumble, the call returns
// false and does not fall back on the next pad. Once slot 0 is empty, slot 1 becomes the main pad.
TEST_F(DevicesTest, RumbleGoesToTheMainPadOnly) {
    EXPECT_FALSE(Input::RumbleMainController(1, 1, 100));  // no pad at all
    script->At(0).ConnectJoystick("No Rumble Pad").ConnectJoystick("Rumble Pad", true);
    RunFrames(1);
    EXPECT_FALSE(Input::RumbleMainController(0.5f, 0.5f, 100));
    script->Next().DisconnectJoystick(0);
    RunFrames(1);
    EXPECT_TRUE(Input::RumbleMainController(0.25f, 0.75f, 200));
    // Exactly one record shows that the two refused calls never reached the device.
    ASSERT_EQ(script->rumbles().size(), 1u);
    EXPECT_EQ(script->rumbles()[0].slot, 1);
    EXPECT_FLOAT_EQ(script->rumbles()[0].high, 0.75f);
    EXPECT_EQ(script->rumbles()[0].milliseconds, 200);
}

TEST_F(DevicesTest, AccelerationFromTheScriptAndTheTestHook) {
    RunFrames(1);
    EXPECT_EQ(Input::acceleration(), (Vector3{0, 0, -1}));  // lying face up
    script->Next().Acceleration({0.5f, -0.5f, -0.7f});
    RunFrames(1);
    EXPECT_EQ(Input::acceleration(), (Vector3{0.5f, -0.5f, -0.7f}));
    // The override hides the scripted value without replacing it, so clearing it brings the same
    // value back.
    Input::OverrideAcceleration(Vector3{1, 0, 0});
    EXPECT_EQ(Input::acceleration(), (Vector3{1, 0, 0}));
    Input::OverrideAcceleration(std::nullopt);
    EXPECT_EQ(Input::acceleration(), (Vector3{0.5f, -0.5f, -0.7f}));
}

class TiltEmulationTest : public InputFixture {
protected:
    void SetUp() override {
        TiltEmulator t;
        t.mode = TiltEmulator::Mode::Keys;
        t.maxRollDegrees = 30.0f;
        t.keyDegreesPerSecond = 60.0f;
        // Set before the base SetUp runs, so that the base finds the emulator settings already in
        // place.
        tilt = t;
        InputFixture::SetUp();
    }
};

// At 60 degrees per second the roll changes by 1 degree per frame, so the cap of 30 is reached
// after 30 frames and sin(30°) gives 0.5. The key goes up in frame 60, the first of the last 30
// frames, which are just enough to roll back to zero.
TEST_F(TiltEmulationTest, KeysRollTheDeviceAndLetItReturn) {
    script->At(0).KeyDown(KeyCode::L).At(60).KeyUp(KeyCode::L);
    RunFrames(1);
    Vector3 a = Input::acceleration();
    EXPECT_NEAR(a.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(a.x, std::sin(1.0f * Mathf::Deg2Rad), 1e-5f);  // one degree after one frame
    RunFrames(59);
    EXPECT_NEAR(Input::acceleration().x, 0.5f, 1e-5f);  // capped at 30 degrees
    RunFrames(30);
    EXPECT_NEAR(Input::acceleration().x, 0.0f, 1e-5f);
    EXPECT_EQ(Input::acceleration(), TiltEmulator::Gravity(0, 30));
}

TEST_F(TiltEmulationTest, KeysAnOverlayTookRollNothing) {
    // Only the address matters: it identifies who holds the focus, so the release has to pass the
    // same one.
    const int holder = 0;
    script->At(0).KeyDown(KeyCode::L);
    RunFrames(30);
    const float rolled = Input::acceleration().x;
    ASSERT_GT(rolled, 0.4f);
    // The overlay takes the keys: the device levels out as if they were let go.
    Input::CaptureFocus(&holder);
    RunFrames(30);
    EXPECT_NEAR(Input::acceleration().x, 0.0f, 1e-5f);
    // Back to the game, the key still held rolls it again from the next frame.
    Input::ReleaseFocus(&holder);
    RunFrames(1);
    EXPECT_NEAR(Input::acceleration().x, std::sin(1.0f * Mathf::Deg2Rad), 1e-5f);
}

// The screen is 1280 wide, so x = 640 is the middle and means no roll. At 960 the pointer is
// halfway to the right edge, which gives half of 45 degrees, and beyond the edge the roll stays at
// the maximum. The roll follows the pointer at once, without a turning speed.
TEST(TiltEmulatorTest, MouseAcrossTheScreenRollsFromLeftToRight) {
    TiltEmulator t;
    t.mode = TiltEmulator::Mode::Mouse;
    t.maxRollDegrees = 45.0f;
    InputState s;
    const std::pair<float, float> cases[] = {
        {0.0f, -45.0f}, {640.0f, 0.0f}, {960.0f, 22.5f}, {5000.0f, 45.0f}};
    for (auto [x, roll] : cases) {
        s.SetMousePosition({x, 10});
        t.Update(s, 1.0f / 60.0f, 1280);
        EXPECT_NEAR(t.rollDegrees(), roll, 1e-4f) << x;
        EXPECT_NEAR(s.acceleration().x, std::sin(roll * Mathf::Deg2Rad), 1e-5f) << x;
    }
    // Working an overlay, the pointer leaves the device as it was.
    s.SetMousePosition({0, 10});
    // The last argument says that an overlay has the pointer. At x = 0 the roll would otherwise
    // jump to -45.
    t.Update(s, 1.0f / 60.0f, 1280, true);
    EXPECT_NEAR(t.rollDegrees(), 45.0f, 1e-4f);
    // Switched off, the emulator must leave an acceleration set by someone else untouched.
    t.mode = TiltEmulator::Mode::Off;
    s.SetAcceleration({0, 0, -1});
    t.Update(s, 1.0f / 60.0f, 1280);
    EXPECT_EQ(s.acceleration(), (Vector3{0, 0, -1}));
}

TEST(TiltEmulatorTest, SettingsChooseModeAndKeys) {
    // Settings are global, so they are cleared before the test and again after it, to keep values
    // from leaking between tests.
    Settings::Clear();
    Settings::Set("input.tilt", "mouse");
    Settings::Set("input.tilt.leftKey", "Comma");
    Settings::Set("input.tilt.rightKey", "bogus");
    Debug::ClearCapture();
    TiltEmulator t = TiltEmulator::FromSettings();
    EXPECT_EQ(t.mode, TiltEmulator::Mode::Mouse);
    EXPECT_EQ(t.rollLeftKey, KeyCode::Comma);
    // An unknown key name leaves the default key in place and logs a warning that names the
    // setting.
    EXPECT_EQ(t.rollRightKey, KeyCode::L);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "input.tilt.rightKey"));
    Settings::Clear();
}

}  // namespace
