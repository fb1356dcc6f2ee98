#include "engine/physics/capsule_collider.hpp"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.hpp"
#include "engine/physics/collider_state.hpp"
#include "engine/physics/shape_key.hpp"

namespace engine {

std::size_t CapsuleCollider::ShapeKey() const {
    return engine::ShapeKey()
        .AddBits(3)
        .Add(center)
        .Add(radius)
        .Add(height)
        .AddBits(std::size_t(direction))
        .Value();
}

BuiltShape CapsuleCollider::BuildShape(Vector3 scale) const {
    int axis = std::clamp(direction, 0, 2);
    Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    float cross = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    float r = std::fabs(radius) * cross;
    float h = std::fabs(height) * s[axis];
    float cylinder = std::max(0.0f, h - 2.0f * r);  // Bullet's height leaves out the caps
    BuiltShape out;
    if (axis == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (axis == 1)
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    out.volume = Mathf::PI * r * r * (cylinder + 4.0f / 3.0f * r);
    btVector3 inertia;
    out.shape->calculateLocalInertia(1.0f, inertia);
    out.inertiaPerMass = FromBt(inertia);
    out.offset = Vector3::Scale(center, scale);
    return out;
}

}  // namespace engine
