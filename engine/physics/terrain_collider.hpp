#pragma once
// A height-field tile. The object's position is the tile's corner; samples
// run along +X (columns) and +Z (rows).
#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

class TerrainCollider : public Collider {
public:
    TerrainCollider() : Collider(ColliderType::Terrain) {}

    int resolution = 0;             // samples per side
    Vector3 size{1000, 600, 1000};  // x and z extents; y scales the heights
    // resolution * resolution values, 0 ... 1 times size.y, index row * resolution + column.
    std::vector<float> heights;

    // Height in world units at local (x, z) by bilinear interpolation, clamped to the tile.
    float SampleHeight(float localX, float localZ) const;
};

}  // namespace engine
