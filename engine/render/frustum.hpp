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
};

// Inline: culling asks it of every renderer near a view.
inline bool Frustum::Intersects(const Bounds& box) const {
    for (const Side& s : sides) {
        // Distance of the box's farthest corner along the plane's inward normal.
        if (Vector3::Dot(s.normal, box.center) + s.offset + Vector3::Dot(s.reach, box.extents) < 0.0f)
            return false;
    }
    return true;
}

}  // namespace engine
