/*
 * Polls a flag every frame and answers it with one creation request, clearing it first so that
 * setting it again asks for another.
 */
#include "game/world/create_terrain.hpp"

#include "sdk/terrain/terrain_area_2d.hpp"

namespace game {

void CreateTerrain::Update() {
    if (!createTerrain) return;
    createTerrain = false;
    CreateTerrains();
}

void CreateTerrain::CreateTerrains() {
    sdk::TerrainArea2D* area = sdk::TerrainArea2D::Current();
    if (!area || area->TerrainAreas.empty()) return;
    if (sdk::TerrainArea* first = area->TerrainAreas.front().get()) first->CreateTerrains();
}

}  // namespace game
