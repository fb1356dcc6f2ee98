#pragma once
// Engine-side state of a collider: its Bullet shape and, for static colliders
// and triggers, its own collision object.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/math/geometry.hpp"
#include "engine/math/quaternion.hpp"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A Bullet shape plus whatever it points into, with its mass properties.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<void> keepAlive;  // vertex/height storage the shape reads
    float volume = 0.0f;
    Vector3 inertiaPerMass;  // diagonal about the shape centre, for unit mass
    Vector3 offset;          // shape centre from the collider object, scaled, in its axes
    bool concave = false;    // triangle meshes and height fields
};

enum class ObjectKind { Body = 1, Collider = 2 };

struct ColliderState {
    PhysicsWorld* world = nullptr;
    bool registered = false;
    Rigidbody* body = nullptr;  // owning body; nullptr when static
    BuiltShape built;
    std::size_t builtKey = 0;
    Vector3 builtScale{1, 1, 1};
    bool shapeTried = false;  // the shape was built for builtKey (it may have produced nothing)
    bool hasShape = false;
    bool builtTrigger = false;
    int builtLayer = -1;  // the object's layer when its pairs were last filtered
    // Static colliders and triggers: a collision object of their own.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    int childIndex = -1;    // index in the body's compound
    Vector3 localPosition;  // shape pose in the body frame (before the centre-of-mass shift)
    Quaternion localRotation;
    Bounds lastBounds;
    // The transform's change count when the shape was last placed.
    std::uint64_t syncedChanges = 0;
    long long id = 0;  // stable order for events
};

}  // namespace engine
