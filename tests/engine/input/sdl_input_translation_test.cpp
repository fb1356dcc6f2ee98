/*
 * Checks the conversions from SDL's values to the engine's: keys, controller buttons and axes,
 * screen positions and acceleration. They are static functions called on plain numbers, so no
 * window, device or event pump is needed. Where a key or button has no engine counterpart, the
 * result is KeyCode::None or -1.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/joystick_layout.hpp"
#include "engine/input/sdl_input_translation.hpp"

namespace {

using namespace engine;
using T = SdlInputTranslation;

TEST(SdlInputTranslationTest, KeysMapToEngineCodes) {
    // Keypad 0, 1 and 9 are all listed because SDL numbers 0 after 9 while the engine starts with
    // it, so one offset cannot serve all three. F12 and F13 stand on either side of a gap in SDL's
    // codes.
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_h, KeyCode::H},
        {SDLK_w, KeyCode::W},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_TAB, KeyCode::Tab},
        {SDLK_COMMA, KeyCode::Comma},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_F13, KeyCode::F13},
        {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_KP_1, KeyCode::Keypad1},
        {SDLK_KP_9, KeyCode::Keypad9},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_LALT, KeyCode::LeftAlt},
        {SDLK_DELETE, KeyCode::Delete},
        {SDLK_VOLUMEUP, KeyCode::None},
    };
    for (auto [sdl, key] : cases) EXPECT_EQ(T::Key(sdl), key) << SDL_GetKeyName(sdl);
}

TEST(SdlInputTranslationTest, ControllerButtonsAndAxesByPlace) {
    EXPECT_EQ(T::ControllerButton(SDL_CONTROLLER_BUTTON_A), JoystickLayout::South);
    EXPECT_EQ(T::ControllerButton(SDL_CONTROLLER_BUTTON_B), JoystickLayout::East);
    EXPECT_EQ(T::ControllerButton(SDL_CONTROLLER_BUTTON_X), JoystickLayout::West);
    EXPECT_EQ(T::ControllerButton(SDL_CONTROLLER_BUTTON_Y), JoystickLayout::North);
    EXPECT_EQ(T::ControllerButton(SDL_CONTROLLER_BUTTON_BACK), JoystickLayout::Back);
    EXPECT_EQ(T::ControllerButton(SDL_CONTROLLER_BUTTON_START), JoystickLayout::Start);
    EXPECT_EQ(T::ControllerButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), JoystickLayout::RightShoulder);
    EXPECT_EQ(T::ControllerButton(SDL_CONTROLLER_BUTTON_TOUCHPAD), -1);
    EXPECT_EQ(T::ControllerAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), JoystickLayout::LeftTrigger);
    // SDL's range is one step longer on the negative side, yet both ends have to give exactly full
    // scale.
    EXPECT_FLOAT_EQ(T::ControllerAxisValue(SDL_CONTROLLER_AXIS_LEFTX, -32768), -1.0f);
    EXPECT_FLOAT_EQ(T::ControllerAxisValue(SDL_CONTROLLER_AXIS_LEFTY, 32767), 1.0f);
    // Triggers run from 0 to 1, so a reading below zero counts as released.
    EXPECT_FLOAT_EQ(T::ControllerAxisValue(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -100), 0.0f);
}

TEST(SdlInputTranslationTest, PositionsBecomePixelsWithYUp) {
    // A high-DPI window: 640x360 points over 1280x720 pixels.
    EXPECT_EQ(T::MousePosition(0, 0, 640, 360, 1280, 720), (Vector2{0, 720}));
    // Two pixels per point: x is 320 * 2 = 640, and y is 720 pixels from the top, so 0 from the
    // bottom.
    EXPECT_EQ(T::MousePosition(320, 360, 640, 360, 1280, 720), (Vector2{640, 0}));
    EXPECT_EQ(T::TouchPosition(0.5f, 0.0f, 1280, 720), (Vector2{640, 720}));
    // SDL has middle as 2 and right as 3, the engine right as 1 and middle as 2, so subtracting
    // one would swap them.
    EXPECT_EQ(T::MouseButton(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(T::MouseButton(9), -1);
}

TEST(SdlInputTranslationTest, AccelerometerReadingsBecomeGravityInG) {
    // Lying face up the sensor feels +1 g out of the screen; the engine reads gravity into it.
    const float flat[3] = {0.0f, 0.0f, SDL_STANDARD_GRAVITY};
    EXPECT_EQ(T::Acceleration(flat), (Vector3{0, 0, -1}));
    // Rolled right (right edge down): gravity points along +x.
    const float rolled[3] = {-SDL_STANDARD_GRAVITY * 0.5f, 0.0f, SDL_STANDARD_GRAVITY * 0.866f};
    // The sensor measures the push against gravity, so the sign flips: -0.5 g becomes +0.5.
    EXPECT_NEAR(T::Acceleration(rolled).x, 0.5f, 1e-6f);
}

}  // namespace
