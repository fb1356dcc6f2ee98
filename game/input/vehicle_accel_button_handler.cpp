/*
 * Maps a button type to an axis and a held value, and writes that value on press and 0 on release.
 * Opposite buttons share one axis with opposite signs.
 */
#include "game/input/vehicle_accel_button_handler.hpp"

#include "game/input/input_manager.hpp"

namespace game {

const char* VehicleAccelButtonHandler::AxisOf(Type type) {
    switch (type) {
        case Type::Accelerator:
        case Type::Break:
            return "Vertical_TouchInput";
        case Type::LeftTurn:
        case Type::RightTurn:
            return "Horizontal_TouchInput";
        case Type::LeanForward:
        case Type::LeanBackward:
            return "Lean_TouchInput";
    }
    // Reached only by a value outside the enum. HeldValueOf gives 0 for it, so such a button
    // writes 0 to the vertical axis.
    return "Vertical_TouchInput";
}

float VehicleAccelButtonHandler::HeldValueOf(Type type) {
    switch (type) {
        case Type::Accelerator:
        case Type::RightTurn:
        case Type::LeanBackward:
            return 1.0f;
        case Type::Break:
        case Type::LeftTurn:
        case Type::LeanForward:
            return -1.0f;
    }
    return 0.0f;
}

void VehicleAccelButtonHandler::OnPress(bool IsDown) {
    if (!InputManager::Instance) return;
    InputManager::Instance->SetAxis(AxisOf(ButtonType), IsDown ? HeldValueOf(ButtonType) : 0.0f);
}

}  // namespace game
