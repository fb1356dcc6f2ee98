#pragma once
// The private side of the physics components, for engine/physics only: the
// Bullet-facing state of bodies and colliders and the world's Bullet side.
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

struct ColliderState;
struct RigidbodyState;

struct PhysicsAccess {
    static RigidbodyState& State(const Rigidbody& rb) { return *rb.state; }
    static ColliderState& State(const Collider& c) { return *c.state; }
    static PhysicsWorld::Impl& Internal(PhysicsWorld& w) { return *w.impl; }
};

inline RigidbodyState& StateOf(const Rigidbody& rb) {
    return PhysicsAccess::State(rb);
}
inline ColliderState& StateOf(const Collider& c) {
    return PhysicsAccess::State(c);
}
inline PhysicsWorld::Impl& ImplOf(PhysicsWorld& w) {
    return PhysicsAccess::Internal(w);
}

}  // namespace engine
