// The SDL backend with SDL's own virtual joysticks (no display needed) and
// synthetic events for the keyboard, mouse, touches and window focus.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/debug.hpp"
#include "engine/input/input_state.hpp"
#include "engine/input/joystick_layout.hpp"
#include "engine/input/sdl_input_backend.hpp"
#include "engine/platform/screen.hpp"
#include "support/sdl_virtual_pad.hpp"

namespace {

using namespace engine;

using testing_support::VirtualPad;

// Drives the backend with its own event pump and input state, without the engine loop. Pads are
// virtual devices that arrive through SDL, while keys, mouse, touches and window events are built
// by hand and passed to Send. Both show in state only after Frame has run.
class SdlInputBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::ClearCapture();
        backend = std::make_unique<SdlInputBackend>();
        // The skip returns from SetUp before the listener is added, but TearDown still runs and
        // removes it.
        if (!backend->controllersAvailable()) GTEST_SKIP() << "SDL game controllers unavailable";
        pump.AddListener(backend.get());
    }
    void TearDown() override {
        // The pump outlives the backend, so its pointer is withdrawn before the backend goes.
        pump.RemoveListener(backend.get());
        backend.reset();
    }
    // One engine frame's worth: SDL's queue drained, then the poll.
    void Frame() {
        // The backend is handed state only in Poll, so events dispatched earlier wait inside it
        // until then. NewFrame has to come before Poll, so that the edges the poll records belong
        // to the new frame.
        pump.Pump();
        state.NewFrame();
        backend->Poll(state);
    }
    // Goes to the pump directly instead of through SDL's queue, so the event is delivered before
    // the next Frame starts.
    void Send(SDL_Event e) { pump.Dispatch(e); }
    // Only the keycode is filled in and the scancode stays 0, so the backend has to translate by
    // keycode.
    static SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event WindowEvent(SDL_WindowEventID id) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        return e;
    }

    std::unique_ptr<SdlInputBackend> backend;
    SdlEventPump pump;
    InputState state;
};

TEST_F(SdlInputBackendTest, HotPlugReportsTheJoystickNameAndLogsTheDevice) {
    VirtualPad pad("Sony PLAYSTATION(R)3 Controller", false);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    Frame();
    ASSERT_EQ(state.joystickSlots(), 1);
    ASSERT_NE(state.Joystick(0), nullptr);
    EXPECT_EQ(state.Joystick(0)->name, "Sony PLAYSTATION(R)3 Controller");
    EXPECT_EQ(state.Joystick(0)->vendor, 0x045e);
    ASSERT_EQ(state.joystickEvents().size(), 1u);
    EXPECT_TRUE(state.joystickEvents()[0].connected);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "name \"Sony PLAYSTATION(R)3 Controller\""));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "045e:028e, GUID "));

    VirtualPad second("Xbox 360 Controller", false);
    Frame();
    // Unplugging the first pad must not move the second one down: game code that remembers index 1
    // would otherwise read another device.
    pad.Detach();
    Frame();
    EXPECT_EQ(state.Joystick(0), nullptr);  // slot kept, nameless
    ASSERT_NE(state.Joystick(1), nullptr);
    EXPECT_EQ(state.Joystick(1)->name, "Xbox 360 Controller");
    // The second pad's connection belonged to the frame before, so only the removal is listed. The
    // event carries the name because the slot no longer has one.
    ASSERT_EQ(state.joystickEvents().size(), 1u);
    EXPECT_FALSE(state.joystickEvents()[0].connected);
    EXPECT_EQ(state.joystickEvents()[0].name, "Sony PLAYSTATION(R)3 Controller");
}

TEST_F(SdlInputBackendTest, ButtonsAndAxesArePositional) {
    VirtualPad pad("Test Pad", false);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    Frame();
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Frame();
    EXPECT_TRUE(state.KeyPressed(KeyCodes::JoystickButton(1, JoystickLayout::South)));
    EXPECT_TRUE(state.KeyHeld(KeyCodes::AnyJoystickButton(JoystickLayout::North)));
    EXPECT_FALSE(state.KeyHeld(KeyCodes::AnyJoystickButton(JoystickLayout::East)));
    EXPECT_TRUE(state.KeyHeld(KeyCodes::AnyJoystickButton(JoystickLayout::DPadLeft)));
    // The D-pad is readable both as buttons and as axes; left is -1 on DPadX.
    EXPECT_FLOAT_EQ(state.JoystickAxis(0, JoystickLayout::DPadX), -1.0f);
    EXPECT_FLOAT_EQ(state.JoystickAxis(0, JoystickLayout::LeftX), -1.0f);
    EXPECT_FLOAT_EQ(state.JoystickAxis(0, JoystickLayout::RightTrigger), 1.0f);
    EXPECT_FLOAT_EQ(state.JoystickAxis(0, JoystickLayout::LeftTrigger), 0.0f);
}

TEST_F(SdlInputBackendTest, AJoystickWithoutAMappingIsReadByItsRawNumbers) {
    VirtualPad stick("DragonRise Inc. Generic USB Joystick", false, nullptr, false);
    ASSERT_TRUE(stick.ok()) << SDL_GetError();
    // If SDL finds a mapping after all, the stick is read as a controller and the raw path cannot
    // be tested.
    if (stick.isController()) GTEST_SKIP() << "SDL mapped the virtual stick";
    Frame();
    ASSERT_NE(state.Joystick(0), nullptr);
    EXPECT_EQ(state.Joystick(0)->name, "DragonRise Inc. Generic USB Joystick");
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "controller \"(no mapping)\""));
    // The casts only satisfy the helper's parameter types. Button 2 and axis 1 are raw numbers
    // here and come back under the same numbers.
    stick.Button(static_cast<SDL_GameControllerButton>(2), true);
    stick.Axis(static_cast<SDL_GameControllerAxis>(1), 32767);
    // A hat is a set of bits, so a diagonal holds two directions at once: up reads 1 on DPadY and
    // left -1 on DPadX.
    stick.Hat(SDL_HAT_UP | SDL_HAT_LEFT);
    Frame();
    EXPECT_TRUE(state.KeyHeld(KeyCodes::AnyJoystickButton(2)));
    EXPECT_FLOAT_EQ(state.JoystickAxis(0, 1), 1.0f);
    EXPECT_TRUE(state.KeyHeld(KeyCodes::AnyJoystickButton(JoystickLayout::DPadUp)));
    EXPECT_FLOAT_EQ(state.JoystickAxis(0, JoystickLayout::DPadX), -1.0f);
    EXPECT_FLOAT_EQ(state.JoystickAxis(0, JoystickLayout::DPadY), 1.0f);
}

TEST_F(SdlInputBackendTest, FocusLossNeutralisesPadsAndFocusGainReadsThemAgain) {
    VirtualPad pad("Test Pad", false);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    Frame();
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    Frame();
    ASSERT_TRUE(state.KeyHeld(KeyCodes::AnyJoystickButton(JoystickLayout::East)));

    // The virtual pad itself is left as it was, with B down and the stick pushed; only the window
    // event makes it read neutral, release edge included.
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Frame();
    EXPECT_FALSE(state.KeyHeld(KeyCodes::AnyJoystickButton(JoystickLayout::East)));
    EXPECT_TRUE(state.KeyReleased(KeyCodes::AnyJoystickButton(JoystickLayout::East)));
    EXPECT_FLOAT_EQ(state.JoystickAxis(0, JoystickLayout::LeftY), 0.0f);

    // No new press is made. The button reads held again because the device's current state is
    // read, not because an event arrived.
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Frame();
    EXPECT_TRUE(state.KeyHeld(KeyCodes::AnyJoystickButton(JoystickLayout::East)));
    EXPECT_FLOAT_EQ(state.JoystickAxis(0, JoystickLayout::LeftY), 1.0f);
}

TEST_F(SdlInputBackendTest, RumbleOnlyWhereThePadHasIt) {
    int calls = 0;
    // Slots follow the order of creation: the plain pad is 0, the rumble pad 1.
    VirtualPad plain("Plain Pad", false);
    VirtualPad rumbler("Rumble Pad", true, &calls);
    ASSERT_TRUE(plain.ok() && rumbler.ok()) << SDL_GetError();
    Frame();
    ASSERT_EQ(state.joystickSlots(), 2);
    EXPECT_FALSE(state.Joystick(0)->hasRumble);
    EXPECT_TRUE(state.Joystick(1)->hasRumble);
    EXPECT_FALSE(backend->Rumble(0, 1.0f, 1.0f, 50));
    EXPECT_TRUE(backend->Rumble(1, 0.5f, 1.0f, 50));
    // The counter is wired to the rumble pad alone, so it shows that the accepted request reached
    // the device.
    EXPECT_EQ(calls, 1);
    // A slot that does not exist is refused like a pad without rumble.
    EXPECT_FALSE(backend->Rumble(5, 1.0f, 1.0f, 50));
}

TEST_F(SdlInputBackendTest, KeysIgnoreRepeatsAndUseEngineCodes) {
    Send(Key(SDL_KEYDOWN, SDLK_h));
    Send(Key(SDL_KEYDOWN, SDLK_LSHIFT));
    Frame();
    EXPECT_TRUE(state.KeyPressed(KeyCode::H));
    EXPECT_TRUE(state.KeyHeld(KeyCode::LeftShift));
    // While a key is held down, SDL keeps sending key-down events marked as repeats. Counting them
    // would give game code a fresh press again and again.
    Send(Key(SDL_KEYDOWN, SDLK_h, true));
    Frame();
    EXPECT_FALSE(state.KeyPressed(KeyCode::H));
    EXPECT_TRUE(state.KeyHeld(KeyCode::H));
    Send(Key(SDL_KEYUP, SDLK_h));
    Frame();
    EXPECT_TRUE(state.KeyReleased(KeyCode::H));
}

// The which field names the source of the click, and the backend uses it to tell a real mouse from
// one SDL derives from a finger.
SDL_Event MouseButton(Uint32 which, Uint8 button, int x, int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Positions are fractions of the window, from 0 to 1 with y down. Touch and finger ids are the
// same on every call, so down, motion and up form one touch.
SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 77;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(SdlInputBackendTest, MouseFromTouchesIsDroppedAndFingersBecomePixelTouches) {
    int oldW = Screen::width, oldH = Screen::height;
    // The expected pixels rest on this size. The finger at (0.25, 0.25) lands at x = 200 and,
    // counted from the bottom, y = 600 - 150 = 450.
    Screen::width = 800;
    Screen::height = 600;
    Send(MouseButton(SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 200, 150));  // made up by SDL from the finger
    Send(Finger(SDL_FINGERDOWN, 0.25f, 0.25f));
    Send(MouseButton(0, SDL_BUTTON_RIGHT, 100, 100));
    Frame();
    EXPECT_FALSE(state.KeyHeld(KeyCode::Mouse0));
    EXPECT_TRUE(state.KeyHeld(KeyCode::Mouse1));
    // No motion event was sent: the click's own position moves the mouse, with y flipped from 100
    // to 500.
    EXPECT_EQ(state.mousePosition(), (Vector2{100, 500}));
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).position, (Vector2{200, 450}));
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
    Send(Finger(SDL_FINGERMOTION, 0.5f, 0.25f));
    Frame();
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Moved);
    // 0.25 to 0.5 of an 800 pixel width is 200 pixels.
    EXPECT_EQ(state.GetTouch(0).deltaPosition, (Vector2{200, 0}));
    Send(Finger(SDL_FINGERUP, 0.5f, 0.25f));
    Frame();
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
    Screen::width = oldW;
    Screen::height = oldH;
}

}  // namespace
