#pragma once
// Puts the input manager into a scene with its mapping table and the game's
// axis entries from the button map, and the tilt reader beside it (on an
// object that stays active, so level entry can always calibrate).
#include "engine/core/scene.hpp"
#include "game/input/input_manager.hpp"

namespace content {

class InputManagerSetup {
public:
    // Also gives the engine the merged axis table. Faults of the table are
    // logged; what is valid is used.
    // On `host`, or on an object of its own when there is none.
    static game::InputManager* Add(engine::Scene& scene, engine::GameObject* host = nullptr);
};

}  // namespace content
