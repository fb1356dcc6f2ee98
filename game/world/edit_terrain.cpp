/*
 * Maps a world point to a terrain tile and then to a cell of its height map, for reading or
 * writing one height. Both public height calls go through GetTerrain first, which also ensures the
 * tile has the terrain data that Sample reads unchecked.
 */
#include "game/world/edit_terrain.hpp"

#include "engine/math/mathf.hpp"
#include "sdk/terrain/terrain_area_2d.hpp"

namespace game {

using namespace engine;

Terrain* EditTerrain::GetTerrain(Vector3 worldPos) {
    sdk::TerrainArea2D* current = sdk::TerrainArea2D::Current();
    if (!current || current->TerrainAreas.empty()) return nullptr;
    sdk::TerrainArea* area = current->TerrainAreas.front().get();
    if (!area) return nullptr;
    for (const Ref<Terrain>& ref : area->Tiles) {
        Terrain* tile = ref.get();
        if (!tile || !tile->terrainData) continue;
        Vector3 p = tile->GetPosition();
        Vector3 s = tile->terrainData->size;
        // With the upper edges left out, a point on the border of two adjoining tiles belongs to
        // just one of them.
        if (worldPos.x >= p.x && worldPos.x < p.x + s.x && worldPos.z >= p.z && worldPos.z < p.z + s.z)
            return tile;
    }
    return nullptr;
}

void EditTerrain::Sample(const Terrain& tile, Vector3 worldPos, int& column, int& row) {
    Vector3 p = tile.GetPosition();
    // The x size serves both axes, so tiles are taken to be square.
    float side = tile.terrainData->size.x;
    auto resolution = float(tile.terrainData->heightmapResolution());
    column = Mathf::RoundToInt((worldPos.x - p.x) / side * resolution);
    row = Mathf::RoundToInt((worldPos.z - p.z) / side * resolution);
}

float EditTerrain::GetHeight(Vector3 worldPos) {
    Terrain* tile = GetTerrain(worldPos);
    if (!tile) return -1.0f;
    int column = 0, row = 0;
    Sample(*tile, worldPos, column, row);
    return tile->terrainData->GetHeight(column, row);
}

void EditTerrain::SetHeight(Vector3 worldPos, float height) {
    Terrain* tile = GetTerrain(worldPos);
    if (!tile) return;
    int column = 0, row = 0;
    Sample(*tile, worldPos, column, row);
    // The height passed in is a world height, while GetHeight answers relative to the tile: on a
    // tile at y 20, setting 50 stores 30.
    tile->terrainData->SetHeights(column, row, {{height - tile->GetPosition().y}});
    tile->Flush();
}

}  // namespace game
