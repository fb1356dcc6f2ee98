/*
 * Forwards a plain Collider to the overload written for its concrete type, once for the shape key
 * and once for the shape itself. The static_casts are unchecked, so type() must agree with the
 * object's real class.
 */
#include "engine/physics/internal/collider_shapes.hpp"

#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/terrain_collider.hpp"

namespace engine {

// The cast picks the overload: passing c on uncast would select this same function again and
// recurse without end.
std::size_t ShapeKeyOf(const Collider& c) {
    switch (c.type()) {
        case ColliderType::Box:
            return ShapeKeyOf(static_cast<const BoxCollider&>(c));
        case ColliderType::Sphere:
            return ShapeKeyOf(static_cast<const SphereCollider&>(c));
        case ColliderType::Capsule:
            return ShapeKeyOf(static_cast<const CapsuleCollider&>(c));
        case ColliderType::Mesh:
            return ShapeKeyOf(static_cast<const MeshCollider&>(c));
        case ColliderType::Terrain:
            return ShapeKeyOf(static_cast<const TerrainCollider&>(c));
        case ColliderType::Wheel:
            return 0;
    }
    // Reached for a type value outside the cases above, which then gets the same key as a wheel.
    return 0;
}

// The empty BuiltShape of a wheel has a null shape, which EnsureShape records as hasShape = false.
BuiltShape BuildShapeOf(const Collider& c, Vector3 scale) {
    switch (c.type()) {
        case ColliderType::Box:
            return BuildShapeOf(static_cast<const BoxCollider&>(c), scale);
        case ColliderType::Sphere:
            return BuildShapeOf(static_cast<const SphereCollider&>(c), scale);
        case ColliderType::Capsule:
            return BuildShapeOf(static_cast<const CapsuleCollider&>(c), scale);
        case ColliderType::Mesh:
            return BuildShapeOf(static_cast<const MeshCollider&>(c), scale);
        case ColliderType::Terrain:
            return BuildShapeOf(static_cast<const TerrainCollider&>(c), scale);
        case ColliderType::Wheel:
            return {};
    }
    return {};
}

}  // namespace engine
