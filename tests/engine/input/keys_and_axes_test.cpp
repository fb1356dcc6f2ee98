/*
 * Checks what game code reads from Input for keys, pad buttons, axes and the mouse while a script
 * drives the devices. Events are queued at frame numbers, the fixture's loop runs some frames, and
 * the held, pressed and released states or the axis values are compared. Script frames count from
 * 0, so an event at frame n shows once n + 1 frames have run. Axes come from the default table
 * unless a test installs its own with SetAxes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input_fixture.hpp"

namespace {

using namespace engine;
using testing_support::InputFixture;

class KeysAndAxesTest : public InputFixture {};

struct KeyFrame {
    bool held, down, up;
};

TEST_F(KeysAndAxesTest, KeyHeldDownAndUpPerFrame) {
    // The frame numbers match the vector indices below: the press at 1 is read in w[1], the
    // release at 3 in w[3].
    script->At(1).KeyDown(KeyCode::W).At(3).KeyUp(KeyCode::W);
    // Pressed and released inside one frame: both edges, not held.
    script->At(5).KeyDown(KeyCode::H).KeyUp(KeyCode::H);
    std::vector<KeyFrame> w, h;
    for (int i = 0; i < 7; ++i) {
        RunFrames(1);
        w.push_back({Input::GetKey(KeyCode::W), Input::GetKeyDown(KeyCode::W), Input::GetKeyUp(KeyCode::W)});
        h.push_back({Input::GetKey(KeyCode::H), Input::GetKeyDown(KeyCode::H), Input::GetKeyUp(KeyCode::H)});
    }
    // In the order held, down, up: each edge lasts one frame, and in the frame of the release held
    // is already false.
    const KeyFrame expectW[] = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(w[i].held, expectW[i].held) << "frame " << i;
        EXPECT_EQ(w[i].down, expectW[i].down) << "frame " << i;
        EXPECT_EQ(w[i].up, expectW[i].up) << "frame " << i;
    }
    EXPECT_TRUE(h[5].down && h[5].up && !h[5].held);
    EXPECT_FALSE(h[6].down || h[6].up || h[6].held);
}

TEST_F(KeysAndAxesTest, JoystickButtonCodesReadAnyPadOrOnePad) {
    script->At(0).ConnectJoystick("Pad A").ConnectJoystick("Pad B");
    // The script's device index counts from 0 but the pad number in a key code from 1, so device 1
    // is read as pad 2 below.
    script->At(1).JoystickButton(1, JoystickLayout::North, true);
    RunFrames(2);
    EXPECT_TRUE(Input::GetKey(KeyCodes::AnyJoystickButton(JoystickLayout::North)));
    EXPECT_TRUE(Input::GetKeyDown(KeyCodes::AnyJoystickButton(JoystickLayout::North)));
    EXPECT_TRUE(Input::GetKey(KeyCodes::JoystickButton(2, JoystickLayout::North)));
    EXPECT_FALSE(Input::GetKey(KeyCodes::JoystickButton(1, JoystickLayout::North)));
    EXPECT_FALSE(Input::GetKey(KeyCodes::JoystickButton(3, JoystickLayout::North)));  // no third pad
    EXPECT_TRUE(Input::anyKey());
}

// Gravity and sensitivity differ, so the rate of the fall can be told from that of the push. With
// snap a reversal starts from zero, without it from the current value.
InputAxis KeyAxis(bool snap) {
    InputAxis a;
    a.name = "Steer";
    a.negativeButton = KeyCode::LeftArrow;
    a.positiveButton = KeyCode::RightArrow;
    a.altPositiveButton = KeyCode::D;
    a.gravity = 2.0f;
    a.sensitivity = 3.0f;
    a.snap = snap;
    return a;
}

TEST_F(KeysAndAxesTest, KeyAxisMovesBySensitivityFallsByGravityAndSnaps) {
    // dt = 1/60: sensitivity 3 moves 0.05 a frame, gravity 2 about 0.0333.
    for (bool snap : {false, true}) {
        SCOPED_TRACE(snap ? "snap" : "no snap");
        Input::SetAxes({KeyAxis(snap)});
        // Both passes share one script, so the second counts its frames from those already polled;
        // fixed numbers would lie in the past.
        long long f = script->framesPolled();
        script->At(f).KeyDown(KeyCode::D);               // alt positive
        script->At(f + 30).KeyUp(KeyCode::D);            // after 30 frames: 1 (capped)
        script->At(f + 33).KeyDown(KeyCode::LeftArrow);  // reverse after 3 frames of gravity
        RunFrames(1);
        EXPECT_NEAR(Input::GetAxis("Steer"), 0.05f, 1e-5f);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Steer"), 1.0f);
        // The key has now been held for 11 frames: 11 * 0.05 = 0.55.
        RunFrames(10);
        EXPECT_NEAR(Input::GetAxis("Steer"), 0.55f, 1e-4f);
        // 30 frames would add up to 1.5, but the value stops at 1.
        RunFrames(19);
        EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), 1.0f);
        // Three frames of gravity take 0.1 off, leaving 0.9, while the raw value drops to 0 at
        // once.
        RunFrames(3);
        EXPECT_NEAR(Input::GetAxis("Steer"), 1.0f - 3.0f * 2.0f / 60.0f, 1e-4f);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Steer"), 0.0f);
        RunFrames(1);  // left pressed
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Steer"), -1.0f);
        // With snap, 0.9 is dropped to 0 before the step, giving -0.05; without it the step is
        // taken from 0.9, giving 0.85.
        float expected = snap ? -0.05f : 0.9f - 0.05f;
        EXPECT_NEAR(Input::GetAxis("Steer"), expected, 1e-4f);
        // Gravity takes 1/30 a frame, so even 0.85 is gone after 26 frames and the next pass
        // starts from rest.
        script->Next().KeyUp(KeyCode::LeftArrow);
        RunFrames(120);
        EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), 0.0f);
    }
}

TEST_F(KeysAndAxesTest, BothDirectionsHeldCancel) {
    Input::SetAxes({KeyAxis(true)});
    script->At(0).KeyDown(KeyCode::RightArrow).KeyDown(KeyCode::LeftArrow);
    RunFrames(10);
    EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Steer"), 0.0f);
}

TEST_F(KeysAndAxesTest, JoystickAxisDeadZoneSensitivityInvertAndPadChoice) {
    InputAxis stick;
    stick.name = "Stick";
    stick.type = AxisType::JoystickAxis;
    stick.axis = JoystickLayout::LeftY;
    stick.dead = 0.2f;
    stick.sensitivity = 2.0f;
    stick.invert = true;
    InputAxis second = stick;
    second.name = "SecondPad";
    // Pad 2 is device 1 in the script. The first axis keeps the default joyNum and reads every
    // pad.
    second.joyNum = 2;
    second.invert = false;
    second.sensitivity = 1.0f;
    Input::SetAxes({stick, second});
    script->At(0).ConnectJoystick("A").ConnectJoystick("B");
    struct Case {
        float padA, padB, stick, stickRaw, secondPad;
    };
    // Beyond the dead zone a reading becomes (|v| - 0.2) / 0.8: 0.6 gives 0.5 and 0.36 gives 0.2.
    // The raw value is inverted but leaves out sensitivity, so 0.36 reads -0.2 raw and -0.4
    // smoothed, and 0.6 reads -0.5 raw and -1 smoothed.
    const Case cases[] = {
        {0.1f, 0.0f, 0.0f, 0.0f, 0.0f},    // inside the dead zone
        {0.6f, 0.0f, -1.0f, -0.5f, 0.0f},  // rescaled from the dead zone, doubled, clamped, inverted
        {0.36f, 0.0f, -0.4f, -0.2f, 0.0f},
        {-0.28f, 0.6f, -1.0f, -0.5f, 0.5f},  // every pad: the largest magnitude wins
        {0.0f, -1.0f, 1.0f, 1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        script->Next()
            .JoystickAxis(0, JoystickLayout::LeftY, c.padA)
            .JoystickAxis(1, JoystickLayout::LeftY, c.padB);
        RunFrames(1);
        EXPECT_NEAR(Input::GetAxis("Stick"), c.stick, 1e-5f) << c.padA << "," << c.padB;
        EXPECT_NEAR(Input::GetAxisRaw("Stick"), c.stickRaw, 1e-5f) << c.padA << "," << c.padB;
        EXPECT_NEAR(Input::GetAxis("SecondPad"), c.secondPad, 1e-5f) << c.padA << "," << c.padB;
    }
}

TEST_F(KeysAndAxesTest, EntriesSharingANameGiveTheLargestMagnitude) {
    // The default table: "Horizontal" is arrows/A/D and the left stick.
    script->At(0).ConnectJoystick("Pad").JoystickAxis(0, JoystickLayout::LeftX, -0.5f).KeyDown(KeyCode::D);
    // After one frame the key's value is still smaller than the stick's 0.31 / 0.81, about 0.383,
    // so the stick decides the sign.
    RunFrames(1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -(0.5f - 0.19f) / 0.81f, 1e-5f);
    // By now D has ramped up to 1 and outweighs the stick, which has not moved.
    RunFrames(20);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-5f);
    EXPECT_TRUE(Input::HasAxis("Mouse X"));
}

TEST_F(KeysAndAxesTest, ButtonsReadTheAxisPositiveButtons) {
    script->At(1).KeyDown(KeyCode::Space).At(2).KeyUp(KeyCode::Space);
    // Frame 1 can be added to after frame 2 was scripted; the order of At calls need not follow
    // the frames.
    script->At(1).ConnectJoystick("Pad").JoystickButton(0, JoystickLayout::South, true);
    RunFrames(2);
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Submit"));  // the pad's south button
    RunFrames(1);
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    // The south button is still down, so Jump reading as released also shows that it does not
    // listen to that button.
    EXPECT_TRUE(Input::GetButton("Submit"));
}

TEST_F(KeysAndAxesTest, UnknownAxisIsLoggedOnceAndReadsZero) {
    RunFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Nope"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Nope"));
    // Three reads of the missing name, two as an axis and one as a button, leave a single error.
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 1u);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "\"Nope\" is not set up"));
}

TEST_F(KeysAndAxesTest, MouseMovementAxis) {
    // Frame 0 only sets a starting point. Frame 1 then moves by (10, -5) and scrolls by 2, each
    // scaled by 0.1.
    script->At(0).MouseMove({100, 100}).At(1).MouseMove({110, 95}).Scroll({0, 2});
    RunFrames(2);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 1.0f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -0.5f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.2f, 1e-5f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

// A module taken away sends no more releases: a key it held must not stay
// held for whatever comes next (the next scene, the next module).
TEST_F(KeysAndAxesTest, RemovingTheModuleReleasesWhatItsDevicesHeld) {
    script->At(0).KeyDown(KeyCode::W);
    // Long enough for the smoothed axis to climb, so the checks after the removal cover its stored
    // value as well as the key.
    RunFrames(30);
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    ASSERT_GT(Input::GetAxis("Vertical"), 0.5f);
    loop->RemoveModule(module.get());
    module.reset();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

}  // namespace
