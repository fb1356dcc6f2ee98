#pragma once
// Triangle data for mesh colliders, kept apart from render meshes so that
// physics does not depend on the renderer.
#include <vector>

#include "engine/math/vector3.hpp"

namespace engine {

struct CollisionMesh {
    std::vector<Vector3> vertices;
    // Three per triangle, wound clockwise seen from the front (the outward side).
    std::vector<int> indices;
};

}  // namespace engine
