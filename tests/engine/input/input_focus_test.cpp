// An overlay that takes the input's focus: the game reads nothing held until
// the frame after it lets go, as after a focus loss; the holder reads the real input.
#include <gtest/gtest.h>

#include "input_fixture.hpp"

namespace {

using namespace engine;

class InputFocusTest : public testing_support::InputFixture {};

TEST_F(InputFocusTest, TheGameSeesNothingHeldWhileAnOverlayHoldsTheFocus) {
    const int holder = 0;
    script->At(0)
        .KeyDown(KeyCode::W)
        .ConnectJoystick("Pad")
        .JoystickButton(0, 0, true)
        .JoystickAxis(0, 0, 1.0f);
    script->TouchDown(1, {50, 50}).MouseButton(0, true).MouseMove({200, 100});
    RunFrames(1);
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    ASSERT_EQ(Input::touchCount(), 1);

    // Taken mid-frame: what was held is let go at once, with its release edges.
    Input::CaptureFocus(&holder);
    EXPECT_TRUE(Input::focusCaptured());
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::JoystickButton0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);

    // Presses while it holds the focus reach the holder only.
    script->At(1).KeyDown(KeyCode::Escape).KeyDown(KeyCode::Space).Scroll({0, 3});
    RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W)) << "released once";
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Cancel"));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f) << "the stick reads centred";
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::pointerCount(), 0);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero());
    EXPECT_TRUE(Input::state().KeyPressed(KeyCode::Escape));
    EXPECT_TRUE(Input::state().KeyHeld(KeyCode::W));
    // Devices stay as they are: the pad is still there, the mouse where it is.
    EXPECT_EQ(Input::GetJoystickNames().front(), "Pad");
    EXPECT_EQ(Input::mousePosition(), Vector3(200, 100, 0));

    // Let go: the rest of this frame still reads nothing, the next one the real input.
    Input::ReleaseFocus(&holder);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    RunFrames(1);
    EXPECT_FALSE(Input::focusCaptured());
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "the press it took stays taken";
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputFocusTest, OnlyTheHolderLetsGoAndTakingItAgainKeepsTheGameNeutral) {
    const int a = 0, b = 0;
    script->At(0).KeyDown(KeyCode::W);
    RunFrames(1);
    Input::CaptureFocus(&a);
    Input::ReleaseFocus(&b);
    RunFrames(1);
    EXPECT_TRUE(Input::focusCaptured());
    Input::ReleaseFocus(&a);
    Input::CaptureFocus(&a);  // a new advert in the same frame
    RunFrames(1);
    EXPECT_TRUE(Input::focusCaptured());
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
}

}  // namespace
