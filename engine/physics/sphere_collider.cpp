/*
 * Builds a Bullet sphere with its volume, inertia and offset from the collider's settings, and
 * derives a key from those same settings.
 */
#include "engine/physics/sphere_collider.hpp"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/collider_shapes.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/shape_key.hpp"

namespace engine {

std::size_t ShapeKeyOf(const SphereCollider& collider) {
    return ShapeKey().AddBits(2).Add(collider.center).Add(collider.radius).Value();
}

// A sphere cannot stretch, so the largest absolute axis scale sets the radius: 0.5 at scale (1,
// -3, 2) gives 1.5. The centre still scales per axis.
BuiltShape BuildShapeOf(const SphereCollider& collider, Vector3 scale) {
    float r =
        std::fabs(collider.radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    BuiltShape out;
    out.shape = std::make_unique<btSphereShape>(r);
    out.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
    // A solid sphere has inertia 2/5 r^2 per unit of mass about each axis.
    float i = 0.4f * r * r;
    out.inertiaPerMass = {i, i, i};
    out.offset = Vector3::Scale(collider.center, scale);
    return out;
}

}  // namespace engine
