#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    std::size_t ShapeKey() const override;
    BuiltShape BuildShape(Vector3 scale) const override;
};

}  // namespace engine
