/*
 * Turns a capsule collider's fields into a lookup key and a Bullet capsule along X, Y or Z, with
 * volume, inertia and offset. Scale along the length stretches the height, while the larger of the
 * other two scales sets the radius, since the caps must stay round.
 */
#include "engine/physics/capsule_collider.hpp"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_shapes.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/shape_key.hpp"

namespace engine {

std::size_t ShapeKeyOf(const CapsuleCollider& collider) {
    return ShapeKey()
        .AddBits(3)
        .Add(collider.center)
        .Add(collider.radius)
        .Add(collider.height)
        .AddBits(std::size_t(collider.direction))
        .Value();
}

BuiltShape BuildShapeOf(const CapsuleCollider& collider, Vector3 scale) {
    // An out-of-range direction falls back to the nearest axis, which also keeps s[axis]
    // meaningful.
    int axis = std::clamp(collider.direction, 0, 2);
    Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    float cross = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    float r = std::fabs(collider.radius) * cross;
    float h = std::fabs(collider.height) * s[axis];
    // Height 2 with radius 0.5 leaves a cylinder of 1. Height 0.5 would give -0.5, so it stops at
    // 0 and the capsule becomes a sphere.
    float cylinder = std::max(0.0f, h - 2.0f * r);  // Bullet's collider.height leaves out the caps
    BuiltShape out;
    if (axis == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (axis == 1)
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    out.volume = Mathf::PI * r * r * (cylinder + 4.0f / 3.0f * r);
    btVector3 inertia;
    // Asking with mass 1 gives inertia per unit of mass.
    out.shape->calculateLocalInertia(1.0f, inertia);
    out.inertiaPerMass = FromBt(inertia);
    out.offset = Vector3::Scale(collider.center, scale);
    return out;
}

}  // namespace engine
