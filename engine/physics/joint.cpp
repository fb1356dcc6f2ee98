/*
 * Keeps a joint registered with its scene's physics world while it is enabled. Awake has to find
 * the world first, since without one the other callbacks do nothing. OnDestroy removes the joint
 * again and clears the pointer, so later callbacks have no effect.
 */
#include "engine/physics/joint.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/internal/joint_state.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

Joint::Joint() : state(std::make_unique<JointState>()) {}
Joint::~Joint() = default;

Vector3 Joint::currentForce() const {
    return state->force;
}

Vector3 Joint::currentTorque() const {
    return state->torque;
}

void Joint::Awake() {
    if (Scene* s = gameObject()->scene()) state->world = &PhysicsWorld::Of(*s);
}

void Joint::OnEnable() {
    if (state->world) state->world->AddJoint(this);
}

void Joint::OnDisable() {
    if (state->world) state->world->RemoveJoint(this);
}

void Joint::OnDestroy() {
    if (state->world) state->world->RemoveJoint(this);
    state->world = nullptr;
}

}  // namespace engine
