#pragma once
// Links the landscape tile on its object to the four tiles around it, so
// that their edges match.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/terrain/terrain.hpp"

namespace game {

class TerrainNeighbors : public engine::Component {
public:
    engine::Ref<engine::Terrain> left, top, right, bottom;

    void Start() override;
};

}  // namespace game
