#pragma once
// Engine-side state of a Rigidbody: the Bullet body, its compound shape, the
// forces gathered since the last step and the pose history.
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"
#include "engine/physics/rigidbody_types.hpp"

namespace engine {

class Collider;
class PhysicsWorld;
class WheelCollider;

struct RigidbodyState {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    PhysicsWorld* world = nullptr;
    bool registered = false;
    bool inBulletWorld = false;

    std::vector<Collider*> shapes;    // compound children, in order
    std::vector<Collider*> triggers;  // trigger volumes that follow the body
    std::vector<WheelCollider*> wheels;
    // The three lists before ownership was last sorted out, to tell a change (storage kept).
    std::vector<Collider*> shapesBefore, triggersBefore;
    std::vector<WheelCollider*> wheelsBefore;
    bool shapesDirty = true;
    bool collidersSkipped = false;  // parked: its colliders' changes were not looked at
    bool massDirty = true;
    bool childMoved = false;  // a collider below it moved within it since the last sync
    bool followUp = false;    // touched in the last step: the next one settles its history

    // Gathered since the last step.
    Vector3 force, acceleration, impulse, velocityChange;
    Vector3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
    bool hasForces = false;

    // What the world last applied to Bullet.
    float appliedMass = -1.0f;
    bool appliedKinematic = false;
    bool appliedDetect = true;
    RigidbodyConstraints appliedConstraints = RigidbodyConstraints::None;
    float appliedSleepThreshold = -1.0f;
    Vector3 automaticCom;  // from the colliders, object space
    Vector3 appliedCom;    // what centerOfMass held when last applied
    bool comOverride = false;
    Vector3 comOffset;                // body frame offset of the centre of mass (scaled)
    Vector3 inertiaPerMass{1, 1, 1};  // diagonal for unit mass, no freezes
    Vector3 bodyScale{1, 1, 1};

    // Pending moves.
    bool movePosition = false, moveRotation = false;
    Vector3 targetPosition;
    Quaternion targetRotation;

    // Object pose after the last two steps (interpolation) and as last written.
    Vector3 previousPosition, currentPosition;
    Quaternion previousRotation, currentRotation;
    bool hasHistory = false;   // currentPosition/currentRotation hold the object pose
    Vector3 velocityIntoStep;  // linear velocity entering the solve, for relative velocities
    // Where this step's kinematic move puts the object (saves reading Bullet's matrix back).
    Vector3 kinematicPosition;
    Quaternion kinematicRotation;
    bool kinematicMoved = false;
    // The pose physics last gave the transform (a step's pose, a blend, or a write taken in): a hand
    // write on an interpolated body is taken relative to it.
    Vector3 writtenPosition;
    Quaternion writtenRotation;
    // The transform shows a blend between steps (or an extrapolation), not the physics pose; it gets
    // the physics pose back before the next step's FixedUpdate.
    bool showsBlend = false;
    // The transform's change count as last brought into (or written from) the body.
    std::uint64_t syncedChanges = 0;
    long long id = 0;
};

}  // namespace engine

namespace engine {

class Rigidbody;

// Places the body's object pose (position, rotation) in Bullet without an
// implied velocity: no sweep across the jump, history reset, body woken.
void TeleportBody(Rigidbody& rb, Vector3 position, Quaternion rotation, bool writeTransform);
// The object pose the Bullet body stands for (its centre-of-mass offset removed).
void ObjectPose(const RigidbodyState& s, Vector3& position, Quaternion& rotation);

}  // namespace engine
