#pragma once
// One logical button of the mapping table: what it reads for the keyboard
// and for each controller family.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/key_code.hpp"

namespace game {

// Reached as InputManager::InputType. Key: each key reads 0 or 1. Axis: each
// named axis reads -1..1.
enum class InputType : std::int32_t { Key = 0, Axis = 1 };

struct ButtonMapping {
    std::string RefName;

    InputType KeyboardInputType = InputType::Key;
    std::vector<engine::KeyCode> KeyboardKeyName;
    std::vector<std::string> KeyboardAxisName;

    InputType XboxInputType = InputType::Key;
    std::vector<engine::KeyCode> XboxKeyName;
    std::vector<std::string> XboxAxisName;

    InputType SonyInputType = InputType::Key;
    std::vector<engine::KeyCode> SonyKeyName;
    std::vector<std::string> SonyAxisName;

    InputType Sony_DS3InputType = InputType::Key;
    std::vector<engine::KeyCode> Sony_DS3KeyName;
    std::vector<std::string> Sony_DS3AxisName;

    InputType AmazonInputType = InputType::Key;
    std::vector<engine::KeyCode> AmazonKeyName;
    std::vector<std::string> AmazonAxisName;

    InputType DefaultInputType = InputType::Key;
    std::vector<engine::KeyCode> DefaultKeyName;
    std::vector<std::string> DefaultAxisName;
};

}  // namespace game
