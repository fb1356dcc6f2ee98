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
    // The world box around the volume a view-projection sees (everywhere
    // when the matrix cannot be inverted).
    static Bounds WorldBox(const Matrix4x4& viewProjection);

private:
    struct Side {
        Vector3 normal;  // points inside
        float offset;
    };
    std::array<Side, 6> sides;
};

}  // namespace engine
