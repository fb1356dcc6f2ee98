#pragma once
// Convex hull (any body) or triangle mesh (static and kinematic objects only).
#include <memory>

#include "engine/physics/collider.hpp"
#include "engine/physics/collision_mesh.hpp"

namespace engine {

class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(ColliderType::Mesh) {}

    std::shared_ptr<const CollisionMesh> sharedMesh;
    bool convex = false;
};

}  // namespace engine
