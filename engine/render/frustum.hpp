#pragma once
// The six planes of a view-projection matrix (OpenGL clip space), for
// testing boxes against a camera's view.
#include <array>

#include "engine/math/geometry.hpp"
#include "engine/math/matrix4x4.hpp"

namespace engine {

class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProjection);
    // True unless the box lies wholly outside one plane.
    bool Intersects(const Bounds& box) const;
    // Whether a box is outside one plane, inside all six, or neither: what
    // lies in a box that is inside needs no test of its own.
    enum class Overlap { Outside, Crossing, Inside };
    Overlap Classify(const Bounds& box) const;
    // The world box around the volume a view-projection sees (everywhere
    // when the matrix cannot be inverted).
    static Bounds WorldBox(const Matrix4x4& viewProjection);

private:
    struct Side {
        Vector3 normal;  // points inside
        float offset;
        Vector3 reach;  // |normal|, which turns a box's extents into its reach along the normal
    };
    std::array<Side, 6> sides;
    // The same planes by component, padded to eight with planes nothing lies
    // outside of, so a box is tested in two four-wide passes without a branch.
    static constexpr int Lanes = 8;
    alignas(16) float normalX[Lanes], normalY[Lanes], normalZ[Lanes], offsets[Lanes];
    alignas(16) float reachX[Lanes], reachY[Lanes], reachZ[Lanes];
};

// Inline: culling asks it of every renderer near a view.
inline bool Frustum::Intersects(const Bounds& box) const {
    const Vector3 c = box.center, e = box.extents;
    int outside = 0;
    for (int i = 0; i < Lanes; ++i) {
        // Distance of the box's farthest corner along the plane's inward normal.
        const float reach = reachX[i] * e.x + reachY[i] * e.y + reachZ[i] * e.z;
        const float distance = normalX[i] * c.x + normalY[i] * c.y + normalZ[i] * c.z + offsets[i] + reach;
        outside |= distance < 0.0f ? 1 : 0;
    }
    return outside == 0;
}

}  // namespace engine
