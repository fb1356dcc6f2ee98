#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis of the length: 0 = X, 1 = Y, 2 = Z

    std::size_t ShapeKey() const override;
    BuiltShape BuildShape(Vector3 scale) const override;
};

}  // namespace engine
