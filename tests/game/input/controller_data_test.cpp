// Controller recognition over the names SDL2 reports on Linux.
#include "game/input/controller_data.hpp"

#include <gtest/gtest.h>

namespace {

using game::ButtonMapType;
using game::ControllerData;

TEST(ControllerDataTest, RecognisesFamiliesFromRealJoystickNames) {
    // One joystick name with the family, the trigger flag and the DS3 flag expected for it.
    struct Case {
        const char* name;
        ButtonMapType type;
        bool flipped;
        bool ds3;
    };
    // Upper and lower case make no difference, and "X-Box" counts like "Xbox". The family alone
    // does not decide the trigger flag: "NVIDIA Controller v01.03" has it and "NVIDIA Shield
    // remote" does not, though both are Xbox. Sony pads count as Sony by a PlayStation spelling,
    // so "PS4 Controller" falls to Default while "PLAYSTATION(R)4 Controller" does not. An empty
    // name is Default too.
    const Case cases[] = {
        {"Xbox 360 Controller", ButtonMapType::Xbox, true, false},
        {"Xbox 360 Wireless Controller", ButtonMapType::Xbox, true, false},
        {"Xbox One S Controller", ButtonMapType::Xbox, true, false},
        {"Xbox Series X Controller", ButtonMapType::Xbox, true, false},
        {"Microsoft X-Box 360 pad 0", ButtonMapType::Xbox, true, false},
        {"XBOX wireless", ButtonMapType::Xbox, true, false},
        {"Sony PLAYSTATION(R)3 Controller", ButtonMapType::Sony, false, true},
        {"MotioninJoy Virtual Game Controller", ButtonMapType::Sony, false, true},
        {"Sony PlayStation3 pad", ButtonMapType::Sony, false, true},
        {"PLAYSTATION(R)4 Controller", ButtonMapType::Sony, false, false},
        {"PS4 Controller", ButtonMapType::Default, false, false},
        {"Sony Interactive Entertainment Wireless Controller", ButtonMapType::Default, false, false},
        {"PS5 Controller", ButtonMapType::Default, false, false},
        {"Sony Interactive Entertainment DualSense Wireless Controller", ButtonMapType::Default, false,
         false},
        {"NVIDIA Controller v01.03", ButtonMapType::Xbox, true, false},
        {"NVIDIA Shield remote", ButtonMapType::Xbox, false, false},
        {"OnLive Wireless Controller", ButtonMapType::Xbox, true, false},
        {"MadCatz GamePad", ButtonMapType::Xbox, false, false},
        {"Amazon Fire Game Controller", ButtonMapType::Amazon, false, false},
        {"Amazon Luna Controller", ButtonMapType::Amazon, false, false},
        {"Amazon Xbox-style pad", ButtonMapType::Xbox, true, false},  // earlier rule wins
        {"8BitDo Pro 2", ButtonMapType::Default, false, false},
        {"DragonRise Inc. Generic USB Joystick", ButtonMapType::Default, false, false},
        {"Keyboard", ButtonMapType::Default, false, false},
        {"", ButtonMapType::Default, false, false},
    };
    // The rows share the same checks, so the name is printed to show which one failed.
    for (const Case& c : cases) {
        ControllerData d = ControllerData::Recognise(c.name);
        EXPECT_EQ(d.Type, c.type) << c.name;
        EXPECT_EQ(d.IsTriggersFlipped, c.flipped) << c.name;
        EXPECT_EQ(d.IsDS3, c.ds3) << c.name;
        EXPECT_EQ(d.RefName, ControllerData::ToLower(c.name));
    }
    // The loop compares RefName with ToLower's own result, so a literal is needed to show that the
    // lower-casing itself works.
    EXPECT_EQ(ControllerData::Recognise("Xbox 360 Controller").RefName, "xbox 360 controller");
    // The word may stand anywhere in the name, here after "usb ".
    EXPECT_TRUE(ControllerData::IsKeyboardName("usb keyboard"));
    EXPECT_FALSE(ControllerData::IsKeyboardName("Keyboard"));  // the name is compared lower-cased
}

}  // namespace
