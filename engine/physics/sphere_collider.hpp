/*
 * Sphere settings, with the centre in the object's space before scaling.
 */
#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ColliderType::Sphere) {}

    Vector3 center;
    float radius = 0.5f;
};

}  // namespace engine
