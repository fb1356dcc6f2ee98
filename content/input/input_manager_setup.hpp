#pragma once
// Puts the input manager into a scene: its mapping table and the game's
// axis entries from the button map.
#include "engine/core/scene.hpp"
#include "game/input/input_manager.hpp"

namespace content {

class InputManagerSetup {
public:
    // Also gives the engine the merged axis table. Faults of the table are
    // logged; what is valid is used.
    static game::InputManager* Add(engine::Scene& scene);
};

}  // namespace content
