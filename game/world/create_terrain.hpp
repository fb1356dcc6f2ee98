#pragma once
// Creates the generator's tiles when its flag is set (from the scene).
#include "engine/core/component.hpp"

namespace game {

class CreateTerrain : public engine::Component {
public:
    bool createTerrain = false;

    void Update() override;
    // The tiles of the current area's first terrain area; nothing without a current area.
    void CreateTerrains();
};

}  // namespace game
