// Touch buttons, the on-screen stick and tilt, through the input manager's
// virtual axes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/tilt_emulator.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "game/input/accelerometer_manager.hpp"
#include "game/input/on_screen_joystick.hpp"
#include "game/input/vehicle_accel_button_handler.hpp"
#include "input_manager_fixture.hpp"

namespace {

using namespace engine;
using game::AccelerometerManager;
using game::OnScreenJoystick;
using game::VehicleAccelButtonHandler;
using testing_support::InputManagerFixture;
using Type = VehicleAccelButtonHandler::Type;

// Each helper builds a control in the fixture's scene. The controls write named virtual axes on
// the input manager, and the tests read those axes back through GetExtraAxisVal, GetAxis or
// GetAcceleration.
class TouchControlsTest : public InputManagerFixture {
protected:
    VehicleAccelButtonHandler* AddButton(Type type) {
        auto* b = scene->CreateGameObject("Button")->AddComponent<VehicleAccelButtonHandler>();
        b->ButtonType = type;
        return b;
    }
    // Without withKnob the knob child still exists and is assigned, but it has no UISprite.
    // JoystickObject is set only after AddComponent returns, so tests that drag the stick call
    // this before AddManager; in a scene that is already awake the stick would awaken before it
    // has a knob.
    OnScreenJoystick* AddStick(bool withKnob = true) {
        auto* go = scene->CreateGameObject("Stick");
        auto* stick = go->AddComponent<OnScreenJoystick>();
        auto* knob = scene->CreateGameObject("Knob");
        knob->transform()->SetParent(go->transform());
        if (withKnob) knob->AddComponent<UISprite>();
        stick->JoystickObject = knob;
        return stick;
    }
};

TEST_F(TouchControlsTest, EachButtonHoldsItsAxisAndTheLastEventWins) {
    AddManager();
    struct Case {
        Type type;
        const char* axis;
        float held;
    };
    // The six buttons share three axes in pairs of opposite sign. Leaning backward is the positive
    // direction of its axis.
    for (Case c :
         {Case{Type::Accelerator, "Vertical_TouchInput", 1}, Case{Type::Break, "Vertical_TouchInput", -1},
          Case{Type::LeftTurn, "Horizontal_TouchInput", -1},
          Case{Type::RightTurn, "Horizontal_TouchInput", 1}, Case{Type::LeanForward, "Lean_TouchInput", -1},
          Case{Type::LeanBackward, "Lean_TouchInput", 1}}) {
        // Buttons from earlier cases stay in the scene, but each was released and left its axis at
        // 0, so they do not disturb later cases.
        VehicleAccelButtonHandler* b = AddButton(c.type);
        b->OnPress(true);
        EXPECT_FLOAT_EQ(manager->GetExtraAxisVal(c.axis), c.held) << c.axis;
        b->OnPress(false);
        EXPECT_FLOAT_EQ(manager->GetExtraAxisVal(c.axis), 0.0f) << c.axis;
    }

    VehicleAccelButtonHandler* gas = AddButton(Type::Accelerator);
    VehicleAccelButtonHandler* brake = AddButton(Type::Break);
    gas->OnPress(true);
    brake->OnPress(true);
    // The later press overwrites the axis instead of adding to it: 1 followed by -1 reads -1, not
    // 0.
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), -1.0f);
    brake->OnPress(false);  // accelerate is still held, yet the axis reads 0
    EXPECT_FLOAT_EQ(manager->GetAxis("Vertical_TouchInput"), 0.0f);
}

TEST_F(TouchControlsTest, StickLimitsTheKnobToItsCircle) {
    OnScreenJoystick* stick = AddStick();
    AddManager();
    EXPECT_EQ(OnScreenJoystick::Instance, stick);

    // The circle's radius is 50, so a drag of 100 is twice too long. It is cut to 50, which reads
    // as 1.0 on the axis and leaves the knob at x = 50.
    stick->OnDrag({100, 0});
    EXPECT_FLOAT_EQ(stick->PercentMovement().x, 1.0f);
    EXPECT_FLOAT_EQ(stick->PercentMovement().y, 0.0f);
    EXPECT_FLOAT_EQ(stick->JoystickSprite->transform()->localPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(manager->GetExtraAxisVal("Horizontal"), 1.0f);
    stick->OnDragEnd();
    EXPECT_EQ(stick->PercentMovement(), Vector3::zero());
    EXPECT_EQ(stick->CurPos, Vector2::zero());
    EXPECT_FLOAT_EQ(manager->GetExtraAxisVal("Horizontal"), 0.0f);

    // The sum is (30, 40), whose length is exactly 50, so nothing is cut and the fractions are
    // 30/50 = 0.6 and 40/50 = 0.8.
    stick->OnDrag({20, 10});  // drags accumulate
    stick->OnDrag({10, 30});
    EXPECT_NEAR(stick->PercentMovement().x, 0.6f, 1e-6f);
    EXPECT_NEAR(stick->PercentMovement().y, 0.8f, 1e-6f);
    EXPECT_NEAR(manager->GetExtraAxisVal("Vertical"), 0.8f, 1e-6f);

    stick->ResetPosition();
    // SetPosition takes fractions of the radius, not units: -0.5 * 50 = -25. The length of about
    // 0.71 lies inside the circle, so the limit does not change it.
    stick->SetPosition({0.5f, -0.5f}, true);
    EXPECT_NEAR(stick->JoystickSprite->transform()->localPosition().y, -25.0f, 1e-4f);
}

TEST_F(TouchControlsTest, AStalledStickStaysOnItsCentreLine) {
    OnScreenJoystick* stick = AddStick();
    AddManager();
    stick->SetStalled(true);
    // Stalling removes only the downward part. The sideways part keeps its full share, 30/50 =
    // 0.6.
    stick->OnDrag({30, -40});
    EXPECT_FLOAT_EQ(stick->PercentMovement().y, 0.0f);
    EXPECT_FLOAT_EQ(stick->PercentMovement().x, 0.6f);
    EXPECT_FLOAT_EQ(manager->GetExtraAxisVal("Vertical"), 0.0f);
    stick->OnDrag({0, 80});  // up is allowed
    // Only the sign is checked: the result is above the centre whether the blocked -40 was kept
    // (sum 40) or dropped (sum 80).
    EXPECT_GT(stick->PercentMovement().y, 0.0f);
}

TEST_F(TouchControlsTest, ADisabledStickIgnoresDragsAndHidesItsKnob) {
    OnScreenJoystick* stick = AddStick();
    AddManager();
    stick->ToggleJoystickControl(false);
    stick->OnDrag({40, 0});
    // The drag is discarded, not stored, so the knob does not jump when control is switched back
    // on.
    EXPECT_EQ(stick->CurPos, Vector2::zero());
    EXPECT_FALSE(stick->JoystickSprite->enabled());
    stick->ToggleJoystickControl(true);
    EXPECT_TRUE(stick->JoystickSprite->enabled());
}

TEST_F(TouchControlsTest, ASecondStickDestroysItselfAndAMissingKnobIsReported) {
    OnScreenJoystick* first = AddStick();
    AddManager();
    // Clears what the first stick and the managers logged, so both warnings below must come from
    // the second stick.
    Debug::ClearCapture();
    OnScreenJoystick* second = AddStick(false);  // awakened at once
    // The Ref is taken while the object still lives. Destruction waits for the next frame, after
    // which the raw pointer must not be used but the Ref can still be tested.
    Ref<GameObject> secondObject = second->gameObject();
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "more than one on-screen stick"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "sprite was not found"));
    RunFrames(1);
    // The duplicate's destruction must not clear or replace Instance.
    EXPECT_EQ(OnScreenJoystick::Instance, first);
    EXPECT_FALSE(secondObject);
}

TEST_F(TouchControlsTest, CalibrationMakesTheHeldPostureNeutral) {
    AddManager();
    AccelerometerManager* tilt = AccelerometerManager::Instance;  // beside the input manager
    ASSERT_NE(tilt, nullptr);
    // The second angle stays at 35 throughout, so the first, the roll, is all that changes between
    // readings.
    Vector3 held = TiltEmulator::Gravity(20.0f, 35.0f);
    Input::OverrideAcceleration(held);
    EXPECT_FLOAT_EQ(tilt->GetAngle(true), 0.0f);  // uncalibrated: the zero matrix
    // Takes the reading in force now as neutral, so the override has to be in place first.
    tilt->SetCalibrationAngle();
    EXPECT_NEAR(tilt->GetAngle(false), 0.0f, 1e-5f);
    EXPECT_NEAR(tilt->GetAngle(true), 0.0f, 1e-5f);

    // Rolling further right steers right; rolling back past neutral, left.
    Input::OverrideAcceleration(TiltEmulator::Gravity(40.0f, 35.0f));
    // Rolls of 40 and 0 lie 20 degrees to either side of the calibrated 20, so the two readings
    // must have opposite signs.
    EXPECT_GT(tilt->GetAngle(true), 0.2f);
    Input::OverrideAcceleration(TiltEmulator::Gravity(0.0f, 35.0f));
    EXPECT_LT(tilt->GetAngle(true), -0.2f);
    // The override is static and would otherwise carry over into later tests.
    Input::OverrideAcceleration(std::nullopt);
}

TEST_F(TouchControlsTest, TiltReadingIsSmoothedAndFlippedFaceDown) {
    AddManager();
    AccelerometerManager* tilt = AccelerometerManager::Instance;
    // A frame has to run first so that there is a frame time for the smoothing to use.
    RunFrames(1);
    Input::OverrideAcceleration(Vector3{1.0f, 0.0f, -1.0f});
    tilt->GetAngle(false);  // 20 per second over a 60th of a second
    // Smoothing starts at 0 and covers 20/60 = 1/3 of the way to the new x of 1.
    EXPECT_NEAR(tilt->RawSmoothedAngle().x, 1.0f / 3.0f, 1e-5f);
    Input::OverrideAcceleration(Vector3{0.0f, -0.5f, 0.5f});  // face down, y below 0: -1
    // Passing true skips the smoothing, so the exact flipped value shows after one call.
    tilt->GetAngle(true);
    EXPECT_FLOAT_EQ(tilt->RawSmoothedAngle().y, -1.0f);
    Input::OverrideAcceleration(Vector3{0.0f, 0.25f, 0.5f});  // face down, y above 0: 2y + 1
    tilt->GetAngle(true);
    EXPECT_FLOAT_EQ(tilt->RawSmoothedAngle().y, 1.5f);
    Input::OverrideAcceleration(std::nullopt);
}

}  // namespace
