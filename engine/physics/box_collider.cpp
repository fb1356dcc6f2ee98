/*
 * Turns a box collider's fields into a lookup key and a Bullet shape with its mass properties. The
 * key covers center and size but not the scale, which only BuildShapeOf receives.
 */
#include "engine/physics/box_collider.hpp"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cmath>

#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_shapes.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/shape_key.hpp"

namespace engine {

std::size_t ShapeKeyOf(const BoxCollider& collider) {
    return ShapeKey().AddBits(1).Add(collider.center).Add(collider.size).Value();
}

BuiltShape BuildShapeOf(const BoxCollider& collider, Vector3 scale) {
    Vector3 s = Vector3::Scale(collider.size, scale);
    // A mirrored scale would otherwise give negative extents. The offset below keeps the sign, so
    // the centre still mirrors.
    Vector3 full{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    BuiltShape out;
    out.shape = std::make_unique<btBoxShape>(ToBt(full * 0.5f));
    out.volume = full.x * full.y * full.z;
    // Solid box at unit mass: a 1 x 1 x 1 cube gives 2 / 12 on each axis.
    out.inertiaPerMass = Vector3{full.y * full.y + full.z * full.z, full.x * full.x + full.z * full.z,
                                 full.x * full.x + full.y * full.y} /
                         12.0f;
    out.offset = Vector3::Scale(collider.center, scale);
    return out;
}

}  // namespace engine
