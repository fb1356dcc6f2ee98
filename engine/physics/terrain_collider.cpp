/*
 * Reads a square, row-major grid of heights in two ways: interpolated at a point, and converted
 * into a Bullet height field. Both need at least two samples per side, because a cell lies between
 * neighbouring samples. The converted heights live in a shared buffer that is handed out together
 * with the shape.
 */
#include "engine/physics/terrain_collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_shapes.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/seamed_height_field.hpp"
#include "engine/physics/internal/shape_key.hpp"

namespace engine {
namespace {

struct HeightStorage {
    std::vector<float> metres;
};

}  // namespace

// Uses the address and count of the heights instead of their values, which keeps the key cheap for
// large tiles. Editing samples in place therefore leaves the key unchanged.
std::size_t ShapeKeyOf(const TerrainCollider& collider) {
    return ShapeKey()
        .AddBits(5)
        .AddBits(std::size_t(collider.resolution))
        .Add(collider.size)
        .AddBits(reinterpret_cast<std::size_t>(collider.heights.data()))
        .AddBits(collider.heights.size())
        .Value();
}

float TerrainCollider::SampleHeight(float localX, float localZ) const {
    if (resolution < 2 || heights.size() < std::size_t(resolution) * resolution) return 0.0f;
    // Converts a local position to grid units, clamped to the tile. With resolution 5 and size.x
    // 100, localX 30 gives 1.2: column 1, a fifth of the way to column 2.
    float fx = std::clamp(localX / size.x * (resolution - 1), 0.0f, float(resolution - 1));
    float fz = std::clamp(localZ / size.z * (resolution - 1), 0.0f, float(resolution - 1));
    // Stopping at resolution - 2 keeps i + 1 and j + 1 inside the grid. At the far edge of 5
    // samples fx is 4, so i is 3 and tx is 1, which lands on the last sample.
    int i = std::min(int(fx), resolution - 2), j = std::min(int(fz), resolution - 2);
    float tx = fx - i, tz = fz - j;
    auto h = [&](int c, int r) { return heights[std::size_t(r) * resolution + c]; };
    float a = h(i, j) + (h(i + 1, j) - h(i, j)) * tx;
    float b = h(i, j + 1) + (h(i + 1, j + 1) - h(i, j + 1)) * tx;
    return (a + (b - a) * tz) * size.y;
}

BuiltShape BuildShapeOf(const TerrainCollider& collider, Vector3 scale) {
    BuiltShape out;
    if (collider.resolution < 2 ||
        collider.heights.size() != std::size_t(collider.resolution) * collider.resolution) {
        // A collider with resolution 0 and no heights is simply not filled yet and yields no shape
        // silently; other mismatches are logged.
        if (collider.resolution != 0 || !collider.heights.empty()) {
            Debug::LogError("TerrainCollider on '" + collider.name() +
                            "': " + std::to_string(collider.heights.size()) + " heights for resolution " +
                            std::to_string(collider.resolution));
        }
        return out;
    }
    auto storage = std::make_shared<HeightStorage>();
    storage->metres.resize(collider.heights.size());
    float yScale = collider.size.y * scale.y;
    float lo = 0.0f, hi = 0.0f;
    for (std::size_t k = 0; k < collider.heights.size(); ++k) {
        float m = collider.heights[k] * yScale;
        storage->metres[k] = m;
        // The first sample seeds both bounds, so a tile from 10 to 20 m gets that range and not 0
        // to 20. Taking them after scaling keeps lo below hi even for a negative y scale.
        lo = k == 0 ? m : std::min(lo, m);
        hi = k == 0 ? m : std::max(hi, m);
    }
    if (hi - lo < 1e-3f) hi = lo + 1e-3f;  // a flat tile still needs a non-empty box
    // There is one cell fewer than samples: 5 samples over 100 units lie 25 apart.
    float sx = collider.size.x * std::fabs(scale.x) / float(collider.resolution - 1);
    float sz = collider.size.z * std::fabs(scale.z) / float(collider.resolution - 1);
    auto shape = std::make_unique<SeamedHeightField>(collider.resolution, collider.resolution,
                                                     storage->metres.data(), lo, hi, 1, false);
    // The stored heights already include the y scale, so y stays 1 here; otherwise it would be
    // applied twice.
    shape->setLocalScaling(btVector3(sx, 1.0f, sz));
    shape->buildAccelerator();  // the seams are built at the first contact
    // Bullet centres the field on its bounding box; the tile's origin is its corner.
    out.offset = {(collider.resolution - 1) * sx * 0.5f, (lo + hi) * 0.5f,
                  (collider.resolution - 1) * sz * 0.5f};
    out.shape = std::move(shape);
    // The shape was given a raw pointer into this buffer, so the buffer has to live as long as the
    // shape.
    out.keepAlive = storage;
    out.concave = true;
    return out;
}

}  // namespace engine
