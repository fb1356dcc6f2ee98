#pragma once
// Reads and writes single heights of the generator's tiles by world point.
#include "engine/math/vector3.hpp"
#include "engine/terrain/terrain.hpp"

namespace game {

class EditTerrain {
public:
    // The first tile of the current area's first terrain area whose ground
    // rectangle holds the point (lower edges in, upper edges out), or null.
    static engine::Terrain* GetTerrain(engine::Vector3 worldPos);
    // The stored height (above the tile's position) nearest the point, or -1 without a tile.
    static float GetHeight(engine::Vector3 worldPos);
    // Stores height - the tile's y at the sample nearest the point and rebuilds the tile; nothing without a
    // tile.
    static void SetHeight(engine::Vector3 worldPos, float height);

private:
    // Column and row of the sample nearest the point (halves to even).
    static void Sample(const engine::Terrain& tile, engine::Vector3 worldPos, int& column, int& row);
};

}  // namespace game
