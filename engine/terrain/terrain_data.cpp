/*
 * Keeps a square grid of heights in one row-major vector, with sample (x, y) at y * resolution +
 * x. SetHeightmapResolution comes first, since it sizes the vector that the other setters fill.
 * Each accepted setter call raises the count behind revision(); a rejected one logs an error and
 * changes nothing.
 */
#include "engine/terrain/terrain_data.hpp"

#include <algorithm>

#include "engine/core/debug.hpp"

namespace engine {

void TerrainData::SetHeightmapResolution(int r) {
    if (r < 2) {
        Debug::LogError("TerrainData.SetHeightmapResolution: " + std::to_string(r) + " is below 2");
        return;
    }
    resolution = r;
    heights.assign(std::size_t(r) * std::size_t(r), 0.0f);
    // Colours match samples by index, so the old ones would not fit the new grid.
    colors.clear();
    ++changeCount;
}

float TerrainData::GetHeight(int x, int y) const {
    if (resolution < 2) return 0.0f;
    x = std::clamp(x, 0, resolution - 1);
    y = std::clamp(y, 0, resolution - 1);
    return heights[std::size_t(y) * std::size_t(resolution) + std::size_t(x)];
}

void TerrainData::SetHeights(int xBase, int yBase, const std::vector<std::vector<float>>& block) {
    for (std::size_t r = 0; r < block.size(); ++r) {
        int y = yBase + int(r);
        if (y < 0 || y >= resolution) continue;
        for (std::size_t c = 0; c < block[r].size(); ++c) {
            int x = xBase + int(c);
            if (x < 0 || x >= resolution) continue;
            heights[std::size_t(y) * std::size_t(resolution) + std::size_t(x)] = block[r][c];
        }
    }
    // Raised once per block, even when every sample fell off the grid.
    ++changeCount;
}

void TerrainData::SetAllHeights(std::vector<float> values) {
    if (values.size() != heights.size()) {
        Debug::LogError("TerrainData.SetAllHeights: " + std::to_string(values.size()) + " heights for " +
                        std::to_string(heights.size()) + " samples");
        return;
    }
    heights = std::move(values);
    ++changeCount;
}

float TerrainData::GetInterpolatedHeight(float localX, float localZ) const {
    if (resolution < 2) return 0.0f;
    float fx = std::clamp(localX / size.x * float(resolution - 1), 0.0f, float(resolution - 1));
    float fz = std::clamp(localZ / size.z * float(resolution - 1), 0.0f, float(resolution - 1));
    // The cell stops at resolution - 2 so that i + 1 is still a sample: with 5 samples a side, fx
    // = 4 gives i = 3 and tx = 1, the last column.
    int i = std::min(int(fx), resolution - 2), j = std::min(int(fz), resolution - 2);
    float tx = fx - float(i), tz = fz - float(j);
    float a = GetHeight(i, j) + (GetHeight(i + 1, j) - GetHeight(i, j)) * tx;
    float b = GetHeight(i, j + 1) + (GetHeight(i + 1, j + 1) - GetHeight(i, j + 1)) * tx;
    return a + (b - a) * tz;
}

}  // namespace engine
