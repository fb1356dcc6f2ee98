/*
 * Converts key codes to names and back. Name works out the regular groups (letters, digits, keypad
 * digits, function keys, mouse and joystick buttons) by arithmetic and looks up the rest in a
 * table. FromName has no table of its own: it calls Name on candidate codes and compares, so a
 * name added on one side works on the other.
 */
#include "engine/input/key_code.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

struct Named {
    int code;
    const char* name;
};

// A code found neither here nor in the ranges of Name has no name, and FromName can't return it.
constexpr Named kNames[] = {
    {8, "Backspace"},
    {9, "Tab"},
    {12, "Clear"},
    {13, "Return"},
    {19, "Pause"},
    {27, "Escape"},
    {32, "Space"},
    {33, "Exclaim"},
    {34, "DoubleQuote"},
    {35, "Hash"},
    {36, "Dollar"},
    {37, "Percent"},
    {38, "Ampersand"},
    {39, "Quote"},
    {40, "LeftParen"},
    {41, "RightParen"},
    {42, "Asterisk"},
    {43, "Plus"},
    {44, "Comma"},
    {45, "Minus"},
    {46, "Period"},
    {47, "Slash"},
    {58, "Colon"},
    {59, "Semicolon"},
    {60, "Less"},
    {61, "Equals"},
    {62, "Greater"},
    {63, "Question"},
    {64, "At"},
    {91, "LeftBracket"},
    {92, "Backslash"},
    {93, "RightBracket"},
    {94, "Caret"},
    {95, "Underscore"},
    {96, "BackQuote"},
    {123, "LeftCurlyBracket"},
    {124, "Pipe"},
    {125, "RightCurlyBracket"},
    {126, "Tilde"},
    {127, "Delete"},
    {266, "KeypadPeriod"},
    {267, "KeypadDivide"},
    {268, "KeypadMultiply"},
    {269, "KeypadMinus"},
    {270, "KeypadPlus"},
    {271, "KeypadEnter"},
    {272, "KeypadEquals"},
    {273, "UpArrow"},
    {274, "DownArrow"},
    {275, "RightArrow"},
    {276, "LeftArrow"},
    {277, "Insert"},
    {278, "Home"},
    {279, "End"},
    {280, "PageUp"},
    {281, "PageDown"},
    {300, "Numlock"},
    {301, "CapsLock"},
    {302, "ScrollLock"},
    {303, "RightShift"},
    {304, "LeftShift"},
    {305, "RightControl"},
    {306, "LeftControl"},
    {307, "RightAlt"},
    {308, "LeftAlt"},
    {309, "RightCommand"},
    {310, "LeftCommand"},
    {311, "LeftWindows"},
    {312, "RightWindows"},
    {313, "AltGr"},
    {315, "Help"},
    {316, "Print"},
    {317, "SysReq"},
    {318, "Break"},
    {319, "Menu"},
};

// The casts matter: tolower is undefined for negative values other than EOF, which a plain char
// above 127 can be.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string KeyCodes::Name(KeyCode k) {
    int c = static_cast<int>(k);
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if (c >= '0' && c <= '9') return "Alpha" + std::to_string(c - '0');
    if (c >= 256 && c <= 265) return "Keypad" + std::to_string(c - 256);
    // The offset is 281, so 282 gives "F1" and 296 gives "F15".
    if (c >= 282 && c <= 296) return "F" + std::to_string(c - 281);
    if (c >= 323 && c <= 329) return "Mouse" + std::to_string(c - 323);
    if (c >= 330 && c < 350) return "JoystickButton" + std::to_string(c - 330);
    if (c >= 350 && c < Count) {
        int i = c - 350;
        // Pads count from 1 and buttons from 0: with 20 buttons per pad, code 373 has i = 23 and
        // becomes "Joystick2Button3".
        return "Joystick" + std::to_string(i / JoystickButtons + 1) + "Button" +
               std::to_string(i % JoystickButtons);
    }
    for (const Named& n : kNames) {
        if (n.code == c) return n.name;
    }
    return "";
}

KeyCode KeyCodes::FromName(std::string_view name) {
    if (name.size() == 1) {
        // One printable character stands for its own key: "w", "W", "1", ",".
        int ch = std::tolower(static_cast<unsigned char>(name[0]));
        // "W" is lowered to 119, the code of the W key, and "1" gives 49, whose full name is
        // "Alpha1". Space and control characters are left out here; the space bar is found by the
        // word "Space".
        if (ch > 32 && ch < 127) {
            KeyCode k = static_cast<KeyCode>(ch);
            if (!Name(k).empty()) return k;
        }
    }
    // Tries each code in turn and builds its name, so a lookup is slow enough to be worth keeping
    // its result. Case is ignored: "keypad5" finds 261. The scan starts after 0, and an empty or
    // unknown name ends in None.
    for (int c = 1; c < Count; ++c) {
        KeyCode k = static_cast<KeyCode>(c);
        std::string n = Name(k);
        if (!n.empty() && EqualsNoCase(n, name)) return k;
    }
    return KeyCode::None;
}

}  // namespace engine
