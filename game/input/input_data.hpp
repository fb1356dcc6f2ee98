#pragma once
// One virtual axis value, set by name through InputManager::SetAxis.
#include <string>

namespace game {

struct InputData {
    std::string InputName;
    float Value = 0.0f;

    InputData() = default;
    InputData(std::string InInputName, float InValue) : InputName(std::move(InInputName)), Value(InValue) {}
};

}  // namespace game
