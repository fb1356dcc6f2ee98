/*
 * Turns turn input, acceleration input and forward speed into car controls, using three speed
 * bands split at -1 and 1 m/s. Read gathers the live values, with zeros when there is no input
 * manager, and leaves every decision to Map, which depends on its arguments alone.
 */
#include "game/vehicles/car_input_mapping.hpp"

#include <cmath>

#include "game/input/input_manager.hpp"
#include "sdk/carphysics/car_controller.hpp"

namespace game {

sdk::CarInputs CarInputMapping::Map(float s, float a, float v) {
    sdk::CarInputs in;
    in.Steer = s;
    if (v <= -1.0f) {  // reversing
        if (a > 0.0f) {
            in.Throttle = a;
            in.Brake = a;
        } else if (a < 0.0f) {
            in.Throttle = a;
        } else {
            in.Brake = 0.1f;
        }
    } else if (v >= 1.0f) {  // moving forward
        if (a > 0.0f) {
            in.Throttle = a;
        } else if (a == 0.0f) {
            in.Brake = 0.1f;
        } else if (std::fabs(s) <= 0.1f || v < 10.0f) {
            // Both are set: an input of -0.8 gives throttle -0.8 and brake 0.8.
            in.Throttle = a;
            in.Brake = std::fabs(a);
        } else {
            // At 15 m/s with turn 0.5, the same -0.8 gives handbrake 0.8 alone.
            in.Handbrake = std::fabs(a);
        }
    } else if (a != 0.0f) {  // nearly still
        in.Throttle = a;
    } else {
        in.Brake = 1.0f;
        in.Handbrake = 1.0f;
    }
    return in;
}

sdk::CarInputs CarInputMapping::Read(const sdk::CarController& controller) {
    InputManager* input = InputManager::Instance;
    const float s = input ? input->GetHorizontalTurn() : 0.0f;
    const float a = input ? input->GetAcceleration() : 0.0f;
    return Map(s, a, controller.ForwardSpeed());
}

}  // namespace game
