/*
 * A box volume whose center and size are given before scaling.
 */
#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderType::Box) {}

    Vector3 center;
    Vector3 size{1, 1, 1};
};

}  // namespace engine
