#pragma once
// Key codes with the original engine's numbers: printable keys are their
// ASCII codes (letters lower case, so H is 104), then the keypad, arrows,
// function keys, modifiers, mouse buttons and joystick buttons.
#include <string>
#include <string_view>

namespace engine {

// clang-format off (runs of codes stay on one line)
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Exclaim = 33,
    DoubleQuote = 34,
    Hash = 35,
    Dollar = 36,
    Percent = 37,
    Ampersand = 38,
    Quote = 39,
    LeftParen = 40,
    RightParen = 41,
    Asterisk = 42,
    Plus = 43,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Colon = 58,
    Semicolon = 59,
    Less = 60,
    Equals = 61,
    Greater = 62,
    Question = 63,
    At = 64,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    Caret = 94,
    Underscore = 95,
    BackQuote = 96,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    LeftCurlyBracket = 123,
    Pipe = 124,
    RightCurlyBracket = 125,
    Tilde = 126,
    Delete = 127,
    Keypad0 = 256,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    Numlock = 300,
    CapsLock = 301,
    ScrollLock = 302,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    RightCommand = 309,
    LeftCommand = 310,
    LeftWindows = 311,
    RightWindows = 312,
    AltGr = 313,
    Help = 315,
    Print = 316,
    SysReq = 317,
    Break = 318,
    Menu = 319,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    Mouse5,
    Mouse6,
    // Button n of any joystick.
    JoystickButton0 = 330,
    // Button n of joystick k (1-based) is Joystick1Button0 + 20 * (k - 1) + n.
    Joystick1Button0 = 350,
    Joystick8Button19 = 509,
};
// clang-format on

struct KeyCodes {
    // One past the highest key code.
    static constexpr int Count = 510;
    static constexpr int MouseButtons = 7;
    static constexpr int JoystickButtons = 20;
    static constexpr int Joysticks = 8;

    static constexpr KeyCode Mouse(int button) { return static_cast<KeyCode>(323 + button); }
    static constexpr KeyCode AnyJoystickButton(int button) { return static_cast<KeyCode>(330 + button); }
    // joystick is 1-based, as the key names count them.
    static constexpr KeyCode JoystickButton(int joystick, int button) {
        return static_cast<KeyCode>(350 + 20 * (joystick - 1) + button);
    }
    static constexpr bool IsValid(KeyCode k) {
        return static_cast<int>(k) > 0 && static_cast<int>(k) < Count;
    }

    // Names as the original engine writes them ("A", "LeftShift",
    // "JoystickButton3", "Joystick2Button0"); "" for codes without one.
    static std::string Name(KeyCode k);
    // Also accepts lower case and single characters ("w", "1", ","); None
    // when nothing matches.
    static KeyCode FromName(std::string_view name);
};

}  // namespace engine
