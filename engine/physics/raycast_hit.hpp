/*
 * Plain result record of a physics query; its raw pointers own nothing and are not cleared when
 * the objects they name are destroyed.
 */
#pragma once
#include "engine/math/vector3.hpp"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    int triangleIndex = -1;

    Transform* transform() const;
};

}  // namespace engine
