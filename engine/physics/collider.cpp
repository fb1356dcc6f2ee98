#include "engine/physics/collider.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider_state.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

Collider::Collider() : state(std::make_unique<ColliderState>()) {}
Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const { return state->body; }

Bounds Collider::bounds() const { return state->lastBounds; }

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
    state->world = nullptr;
}

}  // namespace engine
