/*
 * Stateless conversions from SDL's key, button, axis, position and sensor values to the engine's
 * own numbering and units. Inputs without a counterpart come back as KeyCode::None or -1, and
 * callers must check for these before using the result as an index. Positions change from SDL's
 * top-left origin to pixels counted from the bottom. SdlInputBackend calls these while applying
 * events and when it reads or describes a pad.
 */
#include "engine/input/sdl_input_translation.hpp"

#include <algorithm>

#include <SDL2/SDL_mouse.h>

#include "engine/input/joystick_layout.hpp"

namespace engine {

// Tries the shared character codes first, then the runs that are consecutive on both sides, then
// single keys. The result depends on the key's meaning in the current layout, not its place on the
// keyboard, since SDL keycodes work that way.
KeyCode SdlInputTranslation::Key(SDL_Keycode key) {
    // Printable keys and the few control characters share their codes.
    if (key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_ESCAPE ||
        (key >= SDLK_SPACE && key <= SDLK_DELETE)) {
        KeyCode k = static_cast<KeyCode>(key);
        // The range spans gaps in the enum, such as 65 to 90, and the cast alone would let those
        // codes through. A code without a name becomes None.
        return KeyCodes::Name(k).empty() ? KeyCode::None : k;
    }
    // SDL orders the keypad 1 to 9 and then 0, so 0 is handled in the switch. 257 is Keypad1, and
    // keypad 7 gives 263.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<KeyCode>(257 + (key - SDLK_KP_1));
    // 282 is F1, so F5 gives 286.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(282 + (key - SDLK_F1));
    // SDL's F13 does not follow directly after F12, so this run needs its own base: 294 is F13 and
    // F15 gives 296.
    if (key >= SDLK_F13 && key <= SDLK_F15) return static_cast<KeyCode>(294 + (key - SDLK_F13));
    // The rest are matched singly because the orders differ; SDL, for instance, has the arrows as
    // right, left, down, up.
    switch (key) {
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_NUMLOCKCLEAR:
            return KeyCode::Numlock;
        case SDLK_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK:
            return KeyCode::ScrollLock;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        // These keys report the Windows codes on every platform; LeftCommand and RightCommand are
        // not produced here.
        case SDLK_LGUI:
            return KeyCode::LeftWindows;
        case SDLK_RGUI:
            return KeyCode::RightWindows;
        case SDLK_MODE:
            return KeyCode::AltGr;
        case SDLK_HELP:
            return KeyCode::Help;
        case SDLK_PRINTSCREEN:
            return KeyCode::Print;
        case SDLK_SYSREQ:
            return KeyCode::SysReq;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        // Two SDL keys share one code, so the game cannot tell them apart.
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::Menu;
        case SDLK_CLEAR:
            return KeyCode::Clear;
        default:
            return KeyCode::None;
    }
}

// Face buttons are named by position, with SDL's A as the bottom one, so game code does not depend
// on the letters printed on the pad.
int SdlInputTranslation::ControllerButton(SDL_GameControllerButton button) {
    using L = JoystickLayout;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return L::South;
        case SDL_CONTROLLER_BUTTON_B:
            return L::East;
        case SDL_CONTROLLER_BUTTON_X:
            return L::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return L::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return L::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return L::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK:
            return L::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return L::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return L::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return L::RightStick;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return L::Guide;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return L::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return L::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return L::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return L::DPadRight;
        case SDL_CONTROLLER_BUTTON_MISC1:
            return L::Misc;
        case SDL_CONTROLLER_BUTTON_PADDLE1:
            return L::Paddle1;
        // The other paddles count on from Paddle1, so the layout has to keep the three numbers
        // after it free for them.
        case SDL_CONTROLLER_BUTTON_PADDLE2:
            return L::Paddle1 + 1;
        case SDL_CONTROLLER_BUTTON_PADDLE3:
            return L::Paddle1 + 2;
        case SDL_CONTROLLER_BUTTON_PADDLE4:
            return L::Paddle1 + 3;
        // Buttons not listed, such as a touchpad click, give -1.
        default:
            return -1;
    }
}

int SdlInputTranslation::ControllerAxis(SDL_GameControllerAxis axis) {
    using L = JoystickLayout;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return L::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return L::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return L::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return L::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return L::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return L::RightTrigger;
        default:
            return -1;
    }
}

float SdlInputTranslation::ControllerAxisValue(SDL_GameControllerAxis axis, Sint16 value) {
    // The negative end reaches -32768, which gives slightly less than -1 and is clamped. Triggers
    // are held to 0..1 and sticks to -1..1. The sign is left as SDL has it, so pushing a stick
    // down is positive.
    float v = static_cast<float>(value) / 32767.0f;
    bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    return std::clamp(v, trigger ? 0.0f : -1.0f, 1.0f);
}

// SDL counts middle as 2 and right as 3, while the engine has right as 1 and middle as 2, so
// subtracting one would swap them.
int SdlInputTranslation::MouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

// Scales window units to pixels, then flips y. In an 800x600 window with 1600x1200 pixels, (100,
// 50) becomes (200, 1100).
Vector2 SdlInputTranslation::MousePosition(int x, int y, int windowWidth, int windowHeight, int pixelWidth,
                                           int pixelHeight) {
    // A window of zero size gets a scale of 1, which avoids dividing by zero.
    float sx = windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1.0f;
    float sy = windowHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(pixelHeight) - static_cast<float>(y) * sy};
}

// SDL gives touches as fractions of the window from the top left, so no window size is needed:
// (0.25, 0.25) at 800x600 becomes (200, 450).
Vector2 SdlInputTranslation::TouchPosition(float x, float y, int pixelWidth, int pixelHeight) {
    return {x * static_cast<float>(pixelWidth), (1.0f - y) * static_cast<float>(pixelHeight)};
}

// Fills JoystickInfo::type for mapped pads; AddPad writes "joystick" itself for the others.
std::string SdlInputTranslation::ControllerTypeName(SDL_GameControllerType type) {
    switch (type) {
        case SDL_CONTROLLER_TYPE_XBOX360:
            return "Xbox 360";
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return "Xbox One";
        case SDL_CONTROLLER_TYPE_PS3:
            return "PS3";
        case SDL_CONTROLLER_TYPE_PS4:
            return "PS4";
        case SDL_CONTROLLER_TYPE_PS5:
            return "PS5";
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
            return "Switch Pro";
        case SDL_CONTROLLER_TYPE_VIRTUAL:
            return "virtual";
        case SDL_CONTROLLER_TYPE_AMAZON_LUNA:
            return "Amazon Luna";
        case SDL_CONTROLLER_TYPE_GOOGLE_STADIA:
            return "Google Stadia";
        case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD:
            return "NVIDIA Shield";
        default:
            return "unknown";
    }
}

// SDL reports m/s² and, at rest, a vector pointing away from the ground. Dividing by standard
// gravity gives units of g, and negating makes it point the way gravity pulls: (0, 9.80665, 0)
// becomes (0, -1, 0).
Vector3 SdlInputTranslation::Acceleration(const float v[3]) {
    constexpr float g = SDL_STANDARD_GRAVITY;
    return {-v[0] / g, -v[1] / g, -v[2] / g};
}

}  // namespace engine
