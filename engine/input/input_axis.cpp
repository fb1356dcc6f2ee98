/*
 * Builds the starting axis table from small helpers, one for each kind of entry. Each helper fills
 * in a default InputAxis and overrides just the settings that its kind needs, so whatever it
 * leaves alone comes from the struct's initialisers. DefaultTable lists the results, repeating a
 * name where several devices feed the same axis.
 */
#include "engine/input/input_axis.hpp"

#include "engine/input/joystick_layout.hpp"

namespace engine {
namespace {

// Gravity and sensitivity stay at 3, so a held key takes a third of a second to go from 0 to full.
InputAxis Keys(std::string name, KeyCode neg, KeyCode pos, KeyCode altNeg, KeyCode altPos) {
    InputAxis a;
    a.name = std::move(name);
    a.negativeButton = neg;
    a.positiveButton = pos;
    a.altNegativeButton = altNeg;
    a.altPositiveButton = altPos;
    a.snap = true;
    return a;
}

// A rate of 1000 per second makes the value effectively on or off: a 16 ms frame allows a step of
// 16, far more than the distance from 0 to 1. With no negative key, the value stays within 0..1.
InputAxis Button(std::string name, KeyCode pos, KeyCode altPos = KeyCode::None) {
    InputAxis a;
    a.name = std::move(name);
    a.positiveButton = pos;
    a.altPositiveButton = altPos;
    a.gravity = 1000.0f;
    a.sensitivity = 1000.0f;
    return a;
}

// Gravity has no effect on analog entries. Sensitivity 1 makes the smoothed and raw readings
// agree, and the dead zone hides the small offset of a stick at rest.
InputAxis Stick(std::string name, int axis, bool invert) {
    InputAxis a;
    a.name = std::move(name);
    a.type = AxisType::JoystickAxis;
    a.axis = axis;
    a.gravity = 0.0f;
    a.dead = 0.19f;
    a.sensitivity = 1.0f;
    a.invert = invert;
    return a;
}

// Triggers and the d-pad's axes rest exactly at 0: no dead zone.
InputAxis Trigger(std::string name, int axis) {
    InputAxis a = Stick(std::move(name), axis, false);
    a.dead = 0.0f;
    return a;
}

// Sensitivity scales the frame's movement: 10 pixels read as 1.0 and 30 as 3.0, so the result can
// leave -1..1.
InputAxis Mouse(std::string name, int axis) {
    InputAxis a;
    a.name = std::move(name);
    a.type = AxisType::MouseMovement;
    a.axis = axis;
    a.gravity = 0.0f;
    a.dead = 0.0f;
    a.sensitivity = 0.1f;
    return a;
}

}  // namespace

// Returns a fresh copy at each call, so a caller may edit it freely. The South button feeds both
// "Fire1" and "Submit", and East both "Fire2" and "Cancel". The vertical sticks are inverted
// because pads report up as -1; the d-pad's y already has up as +1.
std::vector<InputAxis> InputAxis::DefaultTable() {
    using K = KeyCode;
    return {
        Keys("Horizontal", K::LeftArrow, K::RightArrow, K::A, K::D),
        Keys("Vertical", K::DownArrow, K::UpArrow, K::S, K::W),
        Button("Fire1", K::LeftControl, K::Mouse0),
        Button("Fire2", K::LeftAlt, K::Mouse1),
        Button("Fire3", K::LeftShift, K::Mouse2),
        Button("Jump", K::Space),
        Mouse("Mouse X", 0),
        Mouse("Mouse Y", 1),
        Mouse("Mouse ScrollWheel", 2),
        Stick("Horizontal", JoystickLayout::LeftX, false),
        Stick("Vertical", JoystickLayout::LeftY, true),
        Button("Fire1", KeyCodes::AnyJoystickButton(JoystickLayout::South)),
        Button("Fire2", KeyCodes::AnyJoystickButton(JoystickLayout::East)),
        Button("Fire3", KeyCodes::AnyJoystickButton(JoystickLayout::West)),
        Button("Jump", KeyCodes::AnyJoystickButton(JoystickLayout::North)),
        Button("Submit", K::Return, K::KeypadEnter),
        Button("Submit", KeyCodes::AnyJoystickButton(JoystickLayout::South)),
        Button("Cancel", K::Escape),
        Button("Cancel", KeyCodes::AnyJoystickButton(JoystickLayout::East)),
        // Every pad's controls by place, for mapping tables; sticks read up
        // and right as positive.
        Stick("Joystick Left X", JoystickLayout::LeftX, false),
        Stick("Joystick Left Y", JoystickLayout::LeftY, true),
        Stick("Joystick Right X", JoystickLayout::RightX, false),
        Stick("Joystick Right Y", JoystickLayout::RightY, true),
        Trigger("Joystick Left Trigger", JoystickLayout::LeftTrigger),
        Trigger("Joystick Right Trigger", JoystickLayout::RightTrigger),
        Trigger("Joystick DPad X", JoystickLayout::DPadX),
        Trigger("Joystick DPad Y", JoystickLayout::DPadY),
    };
}

}  // namespace engine
