#pragma once
// A connected controller as the input manager knows it, recognised from the
// lower-cased joystick name.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Reached as InputManager::ButtonMapType: the controller family.
enum class ButtonMapType : std::int32_t { Xbox = 0, Sony = 1, Amazon = 2, Default = 3 };

struct ControllerData {
    ButtonMapType Type = ButtonMapType::Default;
    std::string RefName;  // the joystick name in lower case
    bool IsTriggersFlipped = false;
    bool IsDS3 = false;

    ControllerData() = default;
    ControllerData(ButtonMapType InType, std::string InRefName, bool InIsTriggersFlipped, bool InIsDS3)
        : Type(InType),
          RefName(std::move(InRefName)),
          IsTriggersFlipped(InIsTriggersFlipped),
          IsDS3(InIsDS3) {}

    // The entry for a joystick name as the engine reports it.
    static ControllerData Recognise(std::string_view joystickName);
    // A keyboard that reports itself as a controller.
    static bool IsKeyboardName(std::string_view lowerCaseName);
    static std::string ToLower(std::string_view text);
};

}  // namespace game
