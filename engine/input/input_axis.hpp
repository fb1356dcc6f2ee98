#pragma once
// One entry of the axis table: a named input that reads keys, the mouse or a
// joystick axis. Several entries may share a name; the one with the largest
// magnitude wins (so "Horizontal" reads both the arrows and a stick).
#include <string>
#include <vector>

#include "engine/input/key_code.hpp"

namespace engine {

enum class AxisType { KeyOrMouseButton, MouseMovement, JoystickAxis };

struct InputAxis {
    std::string name;
    KeyCode negativeButton = KeyCode::None;
    KeyCode positiveButton = KeyCode::None;
    KeyCode altNegativeButton = KeyCode::None;
    KeyCode altPositiveButton = KeyCode::None;
    // Units per second the value falls back to 0 with no key held (keys only).
    float gravity = 3.0f;
    // Analog values with a magnitude below this read 0; the rest is rescaled
    // to start from 0.
    float dead = 0.001f;
    // Keys: units per second toward the target. Analog: a multiplier.
    float sensitivity = 3.0f;
    // Keys: pressing the opposite direction jumps to 0 first.
    bool snap = false;
    bool invert = false;
    AxisType type = AxisType::KeyOrMouseButton;
    // Joystick axis number (JoystickLayout), or mouse axis: 0 x, 1 y, 2 wheel.
    int axis = 0;
    // 0 reads every joystick (largest magnitude), 1.. one joystick.
    int joyNum = 0;

    // The original engine's starting table: "Horizontal", "Vertical"
    // (arrows, WASD and the left stick), "Fire1", "Fire2", "Fire3", "Jump",
    // "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Submit", "Cancel"; then
    // every pad's controls by place: "Joystick Left X", "Joystick Left Y",
    // "Joystick Right X", "Joystick Right Y" (up and right positive),
    // "Joystick Left Trigger", "Joystick Right Trigger" (0..1), "Joystick
    // DPad X", "Joystick DPad Y" (right and up positive).
    static std::vector<InputAxis> DefaultTable();
};

}  // namespace engine
