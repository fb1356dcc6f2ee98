/*
 * Wraps one Bullet rigid body and its compound shape, both made in the constructor, as a scene
 * component. Velocities go straight to Bullet, while forces, torques and move targets are only
 * stored in the state for the next step. Bullet keeps its transform at the centre of mass, so
 * ObjectPose takes comOffset off on the way out and TeleportBody adds it on the way in. Awake must
 * find the world before enabling can register the body there.
 */
#include "engine/physics/rigidbody.hpp"

#include <BulletDynamics/Dynamics/btDynamicsWorld.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/physics_access.hpp"
#include "engine/physics/internal/physics_world_impl.hpp"
#include "engine/physics/internal/rigidbody_state.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

Rigidbody::Rigidbody() : state(std::make_unique<RigidbodyState>()) {
    state->compound = std::make_unique<btCompoundShape>(true, 0);
    // A non-zero mass makes Bullet create the body as dynamic. No motion state is passed, so poses
    // are read and written on the body itself.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, state->compound.get(), btVector3(1, 1, 1));
    // Bullet's damping stays at zero because drag and angularDrag are applied separately; using
    // both would slow the body twice.
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    state->body = std::make_unique<btRigidBody>(info);
    state->body->setUserPointer(this);
    state->body->setUserIndex(static_cast<int>(ObjectKind::Body));
}

// Defined here because unique_ptr needs the complete RigidbodyState to delete it, and the header
// only declares that type.
Rigidbody::~Rigidbody() = default;

// Seeds the Bullet body from the transform and passes false, since writing the same pose back
// would be pointless. Without a scene the world stays null and the other lifecycle calls skip
// registration.
void Rigidbody::Awake() {
    if (Scene* s = gameObject()->scene()) state->world = &PhysicsWorld::Of(*s);
    Transform* t = transform();
    TeleportBody(*this, t->position(), t->rotation(), false);
}

void Rigidbody::OnEnable() {
    if (state->world) state->world->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (state->world) state->world->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
    if (state->world) state->world->RemoveBody(this);
    state->world = nullptr;
}

// Gives the public field and its applied copy the same automatic value, so no difference between
// them is left to pass for an override.
void Rigidbody::ResetCenterOfMass() {
    state->comOverride = false;
    centerOfMass = state->automaticCom;
    state->appliedCom = state->automaticCom;
    state->shapesDirty = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return FromBt(state->body->getCenterOfMassPosition());
}

Vector3 Rigidbody::velocity() const {
    return FromBt(state->body->getLinearVelocity());
}

// A zero vector does not wake the body, so stopping one that already sleeps leaves it asleep.
void Rigidbody::SetVelocity(Vector3 v) {
    if (isKinematic) return;
    state->body->setLinearVelocity(ToBt(v));
    if (v.sqrMagnitude() > 0.0f) state->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return FromBt(state->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (isKinematic) return;
    state->body->setAngularVelocity(ToBt(w));
    if (w.sqrMagnitude() > 0.0f) state->body->activate(true);
}

// Bullet's call takes an offset from the centre of mass along world axes, despite its name, and
// returns v + w x r. With v (1, 0, 0), w (0, 2, 0) and r (0, 0, 1) the result is (3, 0, 0).
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    btVector3 rel = ToBt(worldPoint) - state->body->getCenterOfMassPosition();
    return FromBt(state->body->getVelocityInLocalPoint(rel));
}

// Each mode has its own sum, so repeated calls add up: 3 and then 4 along one axis leave 7. A push
// on a kinematic body is dropped, not kept for when it turns dynamic.
void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (isKinematic) return;
    RigidbodyState& s = *state;
    switch (mode) {
        case ForceMode::Force:
            s.force += f;
            break;
        case ForceMode::Acceleration:
            s.acceleration += f;
            break;
        case ForceMode::Impulse:
            s.impulse += f;
            break;
        case ForceMode::VelocityChange:
            s.velocityChange += f;
            break;
    }
    s.hasForces = true;
    if (f.sqrMagnitude() > 0.0f) s.body->activate(true);
}

// The rotation is taken at the time of the call; the stored force does not turn with the body
// afterwards.
void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) {
    AddForce(rotation() * f, mode);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (isKinematic) return;
    RigidbodyState& s = *state;
    switch (mode) {
        case ForceMode::Force:
            s.torque += t;
            break;
        case ForceMode::Acceleration:
            s.angularAcceleration += t;
            break;
        case ForceMode::Impulse:
            s.angularImpulse += t;
            break;
        case ForceMode::VelocityChange:
            s.angularVelocityChange += t;
            break;
    }
    s.hasForces = true;
    if (t.sqrMagnitude() > 0.0f) s.body->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) {
    AddTorque(rotation() * t, mode);
}

// A force off the centre of mass equals the same force through it plus the torque r x f. For r (2,
// 0, 0) and f (0, 0, 10) the torque is (0, -20, 0).
void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
    AddForce(f, mode);
    AddTorque(Vector3::Cross(p - worldCenterOfMass(), f), mode);
}

// Clears the velocities so the old motion does not resume on waking. A kinematic body is stopped
// but keeps its activation state.
void Rigidbody::Sleep() {
    state->body->setLinearVelocity(btVector3(0, 0, 0));
    state->body->setAngularVelocity(btVector3(0, 0, 0));
    if (!isKinematic) state->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    state->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return state->body->getActivationState() == ISLAND_SLEEPING;
}

Vector3 Rigidbody::position() const {
    Vector3 p;
    Quaternion q;
    ObjectPose(*state, p, q);
    return p;
}

// The centre-of-mass offset moves only the origin, so Bullet's rotation is also the object's.
Quaternion Rigidbody::rotation() const {
    return FromBt(state->body->getWorldTransform().getRotation());
}

void Rigidbody::SetPosition(Vector3 p) {
    TeleportBody(*this, p, rotation(), true);
}

// Turns about the object's origin: that point is kept, and the centre of mass swings around it.
void Rigidbody::SetRotation(Quaternion q) {
    TeleportBody(*this, position(), Quaternion::Normalize(q), true);
}

// Only records the target, so a second call before the step replaces the first.
void Rigidbody::MovePosition(Vector3 p) {
    state->movePosition = true;
    state->targetPosition = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
    state->moveRotation = true;
    state->targetRotation = Quaternion::Normalize(q);
}

// Undoes the offset in the body's current orientation: unrotated, with Bullet's origin at (5, 0,
// 0) and comOffset (1, 0, 0), the object is at (4, 0, 0).
void ObjectPose(const RigidbodyState& s, Vector3& position, Quaternion& rotation) {
    const btTransform& t = s.body->getWorldTransform();
    rotation = FromBt(t.getRotation());
    position = FromBt(t.getOrigin()) - rotation * s.comOffset;
}

void TeleportBody(Rigidbody& rb, Vector3 position, Quaternion rotation, bool writeTransform) {
    RigidbodyState& s = StateOf(rb);
    btTransform t = ToBt(position + rotation * s.comOffset, rotation);
    s.body->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between its interpolation and world
    // transforms. Moving both together keeps the jump from counting as motion.
    s.body->setInterpolationWorldTransform(t);
    s.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    s.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    // Equal previous and current poses leave nothing to blend, so the jump is not smeared over the
    // following frames.
    s.previousPosition = s.currentPosition = position;
    s.previousRotation = s.currentRotation = rotation;
    s.hasHistory = true;
    s.showsBlend = false;
    if (s.world) ImplOf(*s.world).BodyMoved(rb);
    if (!rb.isKinematic) s.body->activate(true);
    if (writeTransform && rb.gameObject())
        s.world ? ImplOf(*s.world).WritePose(rb, position, rotation)
                : rb.transform()->SetPositionAndRotation(position, rotation);
}

}  // namespace engine
