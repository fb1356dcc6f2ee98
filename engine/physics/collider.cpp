/*
 * Ties a collider's component callbacks to the physics world. Awake finds the scene's world,
 * enabling and disabling add and remove the collider there, and destruction removes it and drops
 * the link.
 */
#include "engine/physics/collider.hpp"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "engine/core/game_object.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/physics_access.hpp"
#include "engine/physics/internal/rigidbody_state.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

Collider::Collider(ColliderType type) : kind(type), state(std::make_unique<ColliderState>()) {}
// Defined here because unique_ptr needs the complete ColliderState to delete it.
Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const {
    return state->body;
}

Bounds Collider::bounds() const {
    const ColliderState& s = *state;
    // Static colliders, triggers and colliders without a compound slot use the last stored box.
    if (!s.hasShape || !s.body || s.childIndex < 0 || isTrigger) return s.lastBounds;
    // A compound child: its box follows the body, so it is worked out on demand.
    const RigidbodyState& bs = StateOf(*s.body);
    // The slot can lie past the compound's current children; reading it would run off the end.
    if (s.childIndex >= bs.compound->getNumChildShapes()) return s.lastBounds;
    // Child pose to body space, then body pose to world.
    btTransform t = bs.body->getWorldTransform() * bs.compound->getChildTransform(s.childIndex);
    btVector3 lo, hi;
    s.built.shape->getAabb(t, lo, hi);
    Bounds b;
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

void Collider::Awake() {
    if (Scene* s = gameObject()->scene()) state->world = &PhysicsWorld::Of(*s);
}

void Collider::OnEnable() {
    if (state->world) state->world->AddCollider(this);
}

void Collider::OnDisable() {
    if (state->world) state->world->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (state->world) state->world->RemoveCollider(this);
    // Later enable or disable calls now do nothing.
    state->world = nullptr;
}

}  // namespace engine
