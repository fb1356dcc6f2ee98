/*
 * Takes the controller from its own object at Awake unless one is already set; with none found,
 * each Update does nothing.
 */
#include "sdk/carphysics/car_input.hpp"

#include "engine/core/game_object.hpp"
#include "sdk/carphysics/car_controller.hpp"

namespace sdk {

void CarInput::Awake() {
    if (!Controller) Controller = gameObject()->GetComponent<CarController>();
}

void CarInput::Update() {
    if (!Controller) return;
    const CarInputs in = Read(*Controller);
    Controller->SetInputs(in.Steer, in.Throttle, in.Brake, in.Handbrake);
}

}  // namespace sdk
