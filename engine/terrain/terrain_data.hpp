#pragma once
// The height map of one landscape tile: a square grid of samples over the
// tile's ground rectangle, heights in world units above the tile's position,
// and an optional colour per sample for vertex-coloured drawing.
#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class TerrainData {
public:
    // x and z: the ground rectangle; y: the largest height the tile holds.
    Vector3 size{1000.0f, 600.0f, 1000.0f};

    // Samples per side (at least 2); resets every height to 0 and drops the colours.
    void SetHeightmapResolution(int resolution);
    int heightmapResolution() const { return resolution; }

    // Height in world units at column x, row y (clamped to the grid).
    float GetHeight(int x, int y) const;
    // Writes a block of heights in world units, rows first: block[row][column],
    // its first sample at column xBase, row yBase. Samples off the grid are skipped.
    void SetHeights(int xBase, int yBase, const std::vector<std::vector<float>>& block);
    // All samples at once, index row * resolution + column.
    const std::vector<float>& Heights() const { return heights; }
    void SetAllHeights(std::vector<float> values);
    // Height by bilinear interpolation at a local point (x, z) of the tile, clamped to it.
    float GetInterpolatedHeight(float localX, float localZ) const;

    // One colour per sample (or empty: the material's colour alone), in 8
    // bits a channel as a texture would hold it: a quarter of floats' memory.
    std::vector<Color32> colors;

    // Bumped by every change, so tiles know when to rebuild.
    unsigned revision() const { return changeCount; }

private:
    int resolution = 0;
    std::vector<float> heights;
    unsigned changeCount = 0;
};

}  // namespace engine
