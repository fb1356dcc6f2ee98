/*
 * Pins the key codes' integer values and names, and the lookup from text back to a key. The table
 * test sends each row through value, name and reverse lookup, so the three cannot drift apart. The
 * other test covers lookup text that is not an exact name.
 */
#include <gtest/gtest.h>

#include "engine/input/key_code.hpp"

namespace {

using engine::KeyCode;
using engine::KeyCodes;

TEST(KeyCodeTest, NumbersAndNamesFollowTheOriginalEngine) {
    struct Case {
        KeyCode key;
        int code;
        const char* name;
    };
    // Joystick codes run in blocks of 20: 330 to 349 for any pad, then 350 + 20 * (pad - 1) +
    // button. Pad 2 button 0 is 370 and pad 8 button 19 is 350 + 140 + 19 = 509. Pads count from
    // 1, buttons from 0.
    const Case cases[] = {
        {KeyCode::Backspace, 8, "Backspace"},
        {KeyCode::Tab, 9, "Tab"},
        {KeyCode::Return, 13, "Return"},
        {KeyCode::Escape, 27, "Escape"},
        {KeyCode::Space, 32, "Space"},
        {KeyCode::Alpha0, 48, "Alpha0"},
        {KeyCode::Alpha9, 57, "Alpha9"},
        {KeyCode::A, 97, "A"},
        {KeyCode::H, 104, "H"},
        {KeyCode::Z, 122, "Z"},
        {KeyCode::Keypad0, 256, "Keypad0"},
        {KeyCode::KeypadEnter, 271, "KeypadEnter"},
        {KeyCode::UpArrow, 273, "UpArrow"},
        {KeyCode::DownArrow, 274, "DownArrow"},
        {KeyCode::RightArrow, 275, "RightArrow"},
        {KeyCode::LeftArrow, 276, "LeftArrow"},
        {KeyCode::F1, 282, "F1"},
        {KeyCode::F11, 292, "F11"},
        {KeyCode::F15, 296, "F15"},
        {KeyCode::RightShift, 303, "RightShift"},
        {KeyCode::LeftShift, 304, "LeftShift"},
        {KeyCode::LeftControl, 306, "LeftControl"},
        {KeyCode::LeftAlt, 308, "LeftAlt"},
        {KeyCode::Mouse0, 323, "Mouse0"},
        {KeyCode::Mouse6, 329, "Mouse6"},
        {KeyCode::JoystickButton0, 330, "JoystickButton0"},
        {KeyCodes::AnyJoystickButton(19), 349, "JoystickButton19"},
        {KeyCode::Joystick1Button0, 350, "Joystick1Button0"},
        {KeyCodes::JoystickButton(1, 19), 369, "Joystick1Button19"},
        {KeyCodes::JoystickButton(2, 0), 370, "Joystick2Button0"},
        {KeyCode::Joystick8Button19, 509, "Joystick8Button19"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.key), c.code) << c.name;
        EXPECT_EQ(KeyCodes::Name(c.key), c.name) << c.code;
        EXPECT_EQ(KeyCodes::FromName(c.name), c.key) << c.name;
    }
}

TEST(KeyCodeTest, FromNameTakesCharactersAndAnyCase) {
    EXPECT_EQ(KeyCodes::FromName("w"), KeyCode::W);
    EXPECT_EQ(KeyCodes::FromName("W"), KeyCode::W);
    EXPECT_EQ(KeyCodes::FromName("leftshift"), KeyCode::LeftShift);
    EXPECT_EQ(KeyCodes::FromName(","), KeyCode::Comma);
    // A digit character means the Alpha key, not the keypad key with the same digit.
    EXPECT_EQ(KeyCodes::FromName("1"), KeyCode::Alpha1);
    EXPECT_EQ(KeyCodes::FromName(""), KeyCode::None);
    // An unknown name is no error: the caller gets None and has to check for it.
    EXPECT_EQ(KeyCodes::FromName("NoSuchKey"), KeyCode::None);
    EXPECT_EQ(KeyCodes::Name(static_cast<KeyCode>(200)), "");
}

}  // namespace
