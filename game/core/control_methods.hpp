#pragma once
// The player's control method. Stored in the settings record; the game
// manager nests it under its own name (the stored type name is
// "GameManager+ControlMethods").
#include <cstdint>

namespace game {

enum class ControlMethods : std::int32_t {
    Joystick = 0,
    Tilt = 1,
};

}  // namespace game
