#pragma once
// The Bullet side of PhysicsWorld, shared by the physics sources only.
#include <btBulletDynamicsCommon.h>

#include <unordered_map>
#include <vector>

#include "engine/core/object.hpp"

#include "engine/math/quaternion.hpp"
#include "engine/physics/internal/collision_filter.hpp"
#include "engine/physics/internal/contact_tracker.hpp"
#include "engine/physics/internal/triangle_contact_configuration.hpp"
#include "engine/physics/internal/wheel_vehicle.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class Scene;

// Bullet's world with the depenetration speed of each body capped before the solve.
class LimitedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    float step = 0.02f;

protected:
    // Left out: the engine gives kinematic bodies their velocities as it places them (PlaceKinematic).
    // Bullet's own pass looks at every collision object, the thousands of static road pieces included.
    void saveKinematicState(btScalar) override {}
    void solveConstraints(btContactSolverInfo& info) override;
    // Bullet sweeps only convex shapes; our bodies are compounds, so their sweep is done here.
    void integrateTransforms(btScalar timeStep) override;
};

// Puts a kinematic body at its pose for the coming step with the velocity of the move there, as Bullet's
// btRigidBody::saveKinematicState works it out; a body that does not turn gets no angular velocity out of
// rounding.
void PlaceKinematic(btRigidBody& body, const btTransform& target, float h);

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s);
    ~Impl();

    Scene& scene;
    TriangleContactConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LimitedDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    CollisionFilter filter;
    ContactTracker contacts;
    WheelVehicle wheels;

    std::vector<Rigidbody*> bodies;        // enabled, in registration order
    std::vector<Collider*> colliders;      // enabled, in registration order
    std::vector<Rigidbody*> writeOrder;    // the bodies, parents before their children
    std::vector<Rigidbody*> stepBodies;    // what this step moves, integrates and writes back; write order
    std::vector<Joint*> joints;            // enabled, in registration order
    std::vector<Ref<Joint>> brokenJoints;  // came apart in this step
    bool anyBlended = false;               // a body's transform shows a blend between steps
    // Each body's object to its body, while ownership is sorted out (storage kept).
    std::unordered_map<const GameObject*, Rigidbody*> owners;
    bool structureDirty = true;
    bool stepping = false;
    float lastStep = 0.02f;
    long long nextId = 1;

    // Brings Bullet up to date with the scene: ownership, shapes, settings, moved transforms.
    void Sync();
    // The same before a step, for the bodies that need it, which it lists in stepBodies: dynamic ones, and
    // kinematic ones with a move, a new setting or pose, or one of those in the step before. A kinematic body
    // nothing touched (a parked traffic car) costs a look at its settings and its transform's change count.
    void SyncForStep();
    void SyncColliders();
    void SyncBody(Rigidbody& rb);
    // What a body needs of the next step: nothing, only its move placed, or its settings and pose taken in.
    enum class StepNeed { None, Move, Sync };
    StepNeed NeedsStep(Rigidbody& rb) const;
    void SyncStructure();
    // Bodies drawn between steps get their physics poses back (hand writes since taken in first), and
    // bodies their restore carried along get their own.
    void RestorePhysicsPoses();
    // A hand write on an interpolated body, taken relative to the pose physics last gave its transform:
    // its physics pose and the one before move and turn alike, velocities kept.
    void CarryWrite(Rigidbody& rb);
    // Layer and shape changes of one collider (not a wheel) taken in.
    void SyncCollider(Collider& c);
    // Kinematic with collisions off and out of the collision world: nothing finds or touches it, so its
    // colliders are looked at again only when it comes back.
    static bool Parked(const Rigidbody& rb);
    void RebuildBody(Rigidbody& rb);
    void ApplySettings(Rigidbody& rb);
    void ApplyMassProperties(Rigidbody& rb);
    void ShiftCenterOfMass(Rigidbody& rb, Vector3 newOffset);
    void UpdateStaticCollider(Collider& c);
    void ReleaseColliderObject(Collider& c);
    void PlaceTriggers(Rigidbody& rb);
    void AddBodyToBullet(Rigidbody& rb);
    void RemoveBodyFromBullet(Rigidbody& rb);
    void IntegrateVelocities(Rigidbody& rb, float h);
    // Poses back to the transforms after a step, parents first, so a parent's write never moves a child
    // already placed; a body moved only by its parent's write is placed again.
    void WriteBack();
    void WriteBack(Rigidbody& rb);
    // How far the frame is between the last step and the next, 0 ... 1.
    float Alpha() const;
    // The pose an interpolated or extrapolated body shows at that point.
    void VisualPose(Rigidbody& rb, float alpha, Vector3& position, Quaternion& rotation) const;
    // A transform write on the body's object teleports the body; child colliders moved within it move in
    // the compound.
    void SyncBodyTransform(Rigidbody& rb);
    void BodyMoved(Rigidbody& rb);
    void WritePose(Rigidbody& rb, Vector3 position, Quaternion rotation);
    // Appends the colliders touching the shape at that pose, sorted by id.
    void Overlap(btCollisionShape& shape, const btTransform& pose, std::vector<Collider*>& results,
                 int layerMask, QueryTriggerInteraction triggers);
    // Marks the body's transform and its colliders' as in step with the simulation.
    void MarkSynced(Rigidbody& rb);

    // Joints (physics_world_joints.cpp).
    void SyncJoints();
    void MakeJointFrames(Joint& j, Rigidbody& own, Rigidbody* other);
    void BuildJoint(Joint& j, Rigidbody& own, Rigidbody* other);
    void DropJoint(Joint& j);
    void DropJointsOf(const Rigidbody& rb);
    void ReadJointForces(float h);
    void DeliverJointBreaks();
};

}  // namespace engine
