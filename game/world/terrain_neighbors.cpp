/*
 * Hands the tile its four neighbours once at start; a side left unset is passed as null.
 */
#include "game/world/terrain_neighbors.hpp"

#include "engine/core/debug.hpp"

namespace game {

void TerrainNeighbors::Start() {
    auto* own = GetComponent<engine::Terrain>();
    if (!own) {
        engine::Debug::LogError("TerrainNeighbors on '" + name() + "' has no terrain tile to link");
        return;
    }
    own->SetNeighbors(left.get(), top.get(), right.get(), bottom.get());
}

}  // namespace game
