/*
 * Turns a view-projection matrix into six inward-facing planes and tests boxes against them. The
 * constructor stores the planes twice: `sides` serves Classify(), and the per-component arrays
 * serve the inline Intersects(), so both must be filled from the same values. WorldBox() goes the
 * other way, from the matrix back to a box in the world.
 */
#include "engine/render/frustum.hpp"

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4x4& m) {
    // Gribb and Hartmann: each plane is the last row plus or minus another row.
    Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    const Vector4 planes[6] = {
        {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w},
        {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
        {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w},
        {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
        {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w},
        {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w},
    };
    for (int i = 0; i < 6; ++i) {
        Vector3 n{planes[i].x, planes[i].y, planes[i].z};
        float len = n.magnitude();
        // Avoids dividing by zero when a plane has no direction.
        if (len < 1e-12f) len = 1.0f;
        const Vector3 normal = n / len;
        sides[static_cast<std::size_t>(i)] = {
            normal, planes[i].w / len, {std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)}};
    }
    for (int i = 0; i < Lanes; ++i) {
        const bool plane = i < 6;
        // The two spare lanes get a zero normal and offset 1, so their distance is 1 for an
        // ordinary box and they never reject it. Index 0 merely keeps the array access in range.
        const Side& s = sides[static_cast<std::size_t>(plane ? i : 0)];
        normalX[i] = plane ? s.normal.x : 0.0f;
        normalY[i] = plane ? s.normal.y : 0.0f;
        normalZ[i] = plane ? s.normal.z : 0.0f;
        offsets[i] = plane ? s.offset : 1.0f;
        reachX[i] = plane ? s.reach.x : 0.0f;
        reachY[i] = plane ? s.reach.y : 0.0f;
        reachZ[i] = plane ? s.reach.z : 0.0f;
    }
}

Bounds Frustum::WorldBox(const Matrix4x4& viewProjection) {
    Matrix4x4 inverse = viewProjection.inverse();
    Vector3 lo = Vector3::one() * 3.0e38f, hi = Vector3::one() * -3.0e38f;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner of the clip cube: i = 5 gives (1, -1, 1).
        Vector3 corner =
            inverse.MultiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z))
            return Bounds(Vector3::zero(), Vector3::one() * 2.0e30f);
        lo = Vector3::Min(lo, corner);
        hi = Vector3::Max(hi, corner);
    }
    Bounds box;
    box.SetMinMax(lo, hi);
    return box;
}

Frustum::Overlap Frustum::Classify(const Bounds& box) const {
    Overlap result = Overlap::Inside;
    for (const Side& s : sides) {
        const float distance = Vector3::Dot(s.normal, box.center) + s.offset;
        const float radius = Vector3::Dot(s.reach, box.extents);
        // The box spans distance - radius to distance + radius along the normal. Distance 1 with
        // radius 2 spans -1 to 3, so it crosses. Crossing does not end the loop, because a later
        // plane may still put the box outside.
        if (distance + radius < 0.0f) return Overlap::Outside;
        if (distance - radius < 0.0f) result = Overlap::Crossing;
    }
    return result;
}

}  // namespace engine
