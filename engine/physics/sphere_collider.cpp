#include "engine/physics/sphere_collider.hpp"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider_state.hpp"
#include "engine/physics/shape_key.hpp"

namespace engine {

std::size_t SphereCollider::ShapeKey() const {
    return engine::ShapeKey().AddBits(2).Add(center).Add(radius).Value();
}

BuiltShape SphereCollider::BuildShape(Vector3 scale) const {
    float r = std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    BuiltShape out;
    out.shape = std::make_unique<btSphereShape>(r);
    out.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
    float i = 0.4f * r * r;
    out.inertiaPerMass = {i, i, i};
    out.offset = Vector3::Scale(center, scale);
    return out;
}

}  // namespace engine
