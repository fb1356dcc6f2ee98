#pragma once
// The world box around a local box carried by a matrix.
#include <cmath>

#include "engine/math/geometry.hpp"
#include "engine/math/matrix4x4.hpp"

namespace engine {

inline Bounds WorldBounds(const Bounds& local, const Matrix4x4& world) {
    Bounds b;
    b.center = world.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    // Extents of a transformed box: |M| applied to the local extents.
    for (int r = 0; r < 3; ++r) {
        b.extents[r] =
            std::fabs(world(r, 0)) * e.x + std::fabs(world(r, 1)) * e.y + std::fabs(world(r, 2)) * e.z;
    }
    return b;
}

}  // namespace engine
