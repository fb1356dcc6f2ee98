#pragma once
// Convex hull (any body) or triangle mesh (static and kinematic objects only).
#include <memory>

#include "engine/physics/collider.hpp"
#include "engine/physics/collision_mesh.hpp"

namespace engine {

class MeshCollider : public Collider {
public:
    std::shared_ptr<const CollisionMesh> sharedMesh;
    bool convex = false;

    std::size_t ShapeKey() const override;
    BuiltShape BuildShape(Vector3 scale) const override;
};

}  // namespace engine
