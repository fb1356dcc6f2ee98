#include "engine/physics/box_collider.hpp"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cmath>

#include "engine/physics/bullet_convert.hpp"
#include "engine/physics/collider_state.hpp"
#include "engine/physics/shape_key.hpp"

namespace engine {

std::size_t BoxCollider::ShapeKey() const {
    return engine::ShapeKey().AddBits(1).Add(center).Add(size).Value();
}

BuiltShape BoxCollider::BuildShape(Vector3 scale) const {
    Vector3 s = Vector3::Scale(size, scale);
    Vector3 full{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    BuiltShape out;
    out.shape = std::make_unique<btBoxShape>(ToBt(full * 0.5f));
    out.volume = full.x * full.y * full.z;
    out.inertiaPerMass = Vector3{full.y * full.y + full.z * full.z, full.x * full.x + full.z * full.z,
                                 full.x * full.x + full.y * full.y} /
                         12.0f;
    out.offset = Vector3::Scale(center, scale);
    return out;
}

}  // namespace engine
