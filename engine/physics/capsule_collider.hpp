#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ColliderType::Capsule) {}

    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis of the length: 0 = X, 1 = Y, 2 = Z
};

}  // namespace engine
