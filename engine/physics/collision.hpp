#pragma once
// What OnCollisionEnter/Exit receive: the other side of a contact.
#include <vector>

#include "engine/math/vector3.hpp"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // from the other collider toward this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0.0f;
};

struct Collision {
    Collider* collider = nullptr;  // the other collider
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector3 relativeVelocity;  // other's velocity minus this side's, as they entered the step
    std::vector<ContactPoint> contacts;
    Vector3 impulse;
};

}  // namespace engine
