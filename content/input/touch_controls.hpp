#pragma once
// The on-screen driving controls inside the game manager's two touch
// containers, each in a right- and a left-handed layout:
// - the buttons container (joystick method): accelerate and brake with the
//   lean buttons under the throttle hand, left and right under the other
//   hand, and the stick with its knob above them (steering and lean);
// - the tilt container: accelerate, brake and the lean buttons; tilting steers.
// Right-handed puts the throttle under the right thumb.
#include <vector>

#include "engine/core/scene.hpp"
#include "game/input/on_screen_joystick.hpp"
#include "game/input/vehicle_accel_button_handler.hpp"

namespace content {

struct TouchControls {
    std::vector<engine::GameObject*> RightHandedObjects;
    std::vector<engine::GameObject*> LeftHandedObjects;
    game::OnScreenJoystick* Stick = nullptr;
    engine::GameObject* StickKnob = nullptr;
    // Every button, right-handed layouts first.
    std::vector<game::VehicleAccelButtonHandler*> Buttons;

    // Fills the containers (objects under the UI root, anchored to the
    // screen through `screen`) while the scene is being built.
    static TouchControls Build(engine::Scene& scene, engine::Transform* screen,
                               engine::Transform* buttonControls, engine::Transform* tiltControls);
};

}  // namespace content
