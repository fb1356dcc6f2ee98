// The built touch controls driven through the engine's own pointer input:
// the mouse works them like a touch, real touches too, and the handed
// layouts keep one stick.
#include "content/input/touch_controls.hpp"

#include <gtest/gtest.h>

#include "engine/input/touch.hpp"
#include "engine/platform/screen.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "game/input/input_manager.hpp"
#include "game/input/input_manager_fixture.hpp"

namespace {

using namespace engine;
using game::VehicleAccelButtonHandler;
using Type = VehicleAccelButtonHandler::Type;

// Builds the controls under a UI root on a 1280 by 720 screen, whose middle is therefore x = 640.
// The tests turn a control's place into pixels, script the pointer there for the next frame, step
// frames, and read the result from the input manager.
class TouchControlsSceneTest : public testing_support::InputManagerFixture {
protected:
    void SetUp() override {
        InputManagerFixture::SetUp();
        // The screen size is static and outlives the scene, so it is saved here and put back in
        // TearDown.
        savedWidth = Screen::width;
        savedHeight = Screen::height;
        Screen::width = 1280;
        Screen::height = 720;
        GameObject* rootObj = scene->CreateGameObject("UI Root");
        root = rootObj->AddComponent<UIRoot>();
        root->manualHeight = 720;
        scene->CreateGameObject("UI Camera", rootObj->transform())->AddComponent<UICamera>();
        buttons = scene->CreateGameObject("Button Controls", rootObj->transform());
        tilt = scene->CreateGameObject("Tilt Controls", rootObj->transform());
        controls = content::TouchControls::Build(*scene, rootObj->transform(), buttons->transform(),
                                                 tilt->transform());
    }
    void TearDown() override {
        InputManagerFixture::TearDown();
        Screen::width = savedWidth;
        Screen::height = savedHeight;
    }

    // Goes from world space to UI units to screen pixels, the space in which the scripted mouse
    // and touches are given.
    Vector2 PixelAt(Transform* t) const {
        Vector3 ui = root->WorldToUI(t->position());
        return root->UIToScreen({ui.x, ui.y});
    }
    // The first active button of a type, and its centre in pixels.
    Vector2 PixelOf(Type type) {
        // The same type occurs in more than one layout, so hidden buttons are passed over. Choose
        // the layout with Handed, and hide the tilt group, before asking for a place.
        for (VehicleAccelButtonHandler* b : controls.Buttons) {
            if (b->ButtonType == type && b->gameObject()->activeInHierarchy()) return PixelAt(b->transform());
        }
        ADD_FAILURE() << "no active button";
        return {};
    }
    // Exactly one of the two sets is left switched on. The frame lets the controls take up the new
    // layout before a test reads their positions.
    void Handed(bool right) {
        for (GameObject* go : controls.RightHandedObjects) go->SetActive(right);
        for (GameObject* go : controls.LeftHandedObjects) go->SetActive(!right);
        Frame();
    }

    int savedWidth = 0, savedHeight = 0;
    UIRoot* root = nullptr;
    GameObject* buttons = nullptr;
    GameObject* tilt = nullptr;
    content::TouchControls controls;
};

TEST_F(TouchControlsSceneTest, TheMouseHoldsAButtonWithoutCountingAsATouch) {
    AddManager();
    tilt->SetActive(false);
    Handed(true);
    Vector2 gas = PixelOf(Type::Accelerator);
    EXPECT_GT(gas.x, 640.0f);  // right-handed: the throttle under the right thumb
    script->Next().MouseMove(gas).MouseButton(0, true);
    // Two frames leave room for the press to reach the button and then the manager, whichever of
    // them updates first.
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 1.0f);
    // The mouse works the button without posing as a finger, so code that counts touches still
    // sees none.
    EXPECT_EQ(Input::touchCount(), 0);
    script->Next().MouseButton(0, false);
    Frame();
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 0.0f);
}

TEST_F(TouchControlsSceneTest, RealTouchesHoldTwoButtonsAtOnce) {
    AddManager();
    tilt->SetActive(false);
    Handed(false);
    Vector2 gas = PixelOf(Type::Accelerator), left = PixelOf(Type::LeftTurn);
    EXPECT_LT(gas.x, 640.0f);  // left-handed: mirrored
    // The numbers 1 and 2 identify the fingers. Lifting finger 2 further down must end the turn
    // alone, while finger 1 goes on holding the throttle.
    script->Next().TouchDown(1, gas).TouchDown(2, left);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 1.0f);
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), -1.0f);
    script->Next().TouchUp(2, left);
    Frame();
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 0.0f);
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 1.0f);
}

TEST_F(TouchControlsSceneTest, TheStickFollowsTheHandedLayoutAndSteers) {
    AddManager();
    tilt->SetActive(false);
    Handed(true);
    // The same transform is measured before and after the switch. It has to cross the middle of
    // the screen, which shows that the one stick moves over to the side opposite the throttle.
    auto* base = controls.Stick->GetComponent<UISprite>();
    Vector2 rightHandedAt = PixelAt(base->transform());
    EXPECT_LT(rightHandedAt.x, 640.0f);
    Handed(false);
    Vector2 at = PixelAt(base->transform());
    EXPECT_GT(at.x, 640.0f);
    // The shared instance must still be this stick, since a second one made for the other layout
    // could take its place.
    EXPECT_EQ(game::OnScreenJoystick::Instance, controls.Stick);

    // Drag the knob right with the mouse: the stick steers through the mapping table.
    script->Next().MouseMove(at).MouseButton(0, true);
    Frame();
    // Six steps of 30 pixels end 180 pixels right of the centre. The stick then has to read
    // exactly 1, its full deflection, and the manager's turn must match it.
    for (int i = 1; i <= 6; ++i) {
        script->Next().MouseMove(at + Vector2{30.0f * static_cast<float>(i), 0});
        Frame();
    }
    EXPECT_FLOAT_EQ(controls.Stick->PercentMovement().x, 1.0f);
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 1.0f);
    script->Next().MouseButton(0, false);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 0.0f);
}

TEST_F(TouchControlsSceneTest, DraggingTheStickWithTheMouseKeepsTouchMode) {
    AddManager(true);  // the keyboard device is always there
    tilt->SetActive(false);
    Handed(true);
    Vector2 at = PixelAt(controls.Stick->transform());
    script->Next().MouseMove(at).MouseButton(0, true);
    Frame();
    // Moves up in four steps of 30 pixels, 120 in all. Screen y grows upwards here, so this pulls
    // the wheelie.
    for (int i = 1; i <= 4; ++i) {
        script->Next().MouseMove(at + Vector2{0, 30.0f * static_cast<float>(i)});
        Frame();
    }
    EXPECT_GT(manager->GetWheelie(), 0.5f);
    // Checked during the drag and again after the release, as neither may pass for use of the
    // keyboard. The key press at the end proves that the switch can happen, so the two earlier
    // results mean something.
    EXPECT_FALSE(manager->IsControllerActive());
    script->Next().MouseButton(0, false);
    Frame();
    Frame();
    EXPECT_FALSE(manager->IsControllerActive());
    script->Next().KeyDown(KeyCode::W);  // a key takes the keyboard up
    Frame();
    EXPECT_TRUE(manager->IsControllerActive());
}

}  // namespace
