#pragma once
// The Bullet side of PhysicsWorld, shared by the physics sources only.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/math/quaternion.hpp"
#include "engine/physics/collision_filter.hpp"
#include "engine/physics/contact_tracker.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/wheel_vehicle.hpp"

namespace engine {

class Collider;
class Rigidbody;
class Scene;

// Bullet's world with the depenetration speed of each body capped before the solve.
class LimitedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    float step = 0.02f;

protected:
    void solveConstraints(btContactSolverInfo& info) override;
    // Bullet sweeps only convex shapes; our bodies are compounds, so their sweep is done here.
    void integrateTransforms(btScalar timeStep) override;
};

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s);
    ~Impl();

    Scene& scene;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LimitedDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    CollisionFilter filter;
    ContactTracker contacts;
    WheelVehicle wheels;

    std::vector<Rigidbody*> bodies;    // enabled, in registration order
    std::vector<Collider*> colliders;  // enabled, in registration order
    bool structureDirty = true;
    bool stepping = false;
    float lastStep = 0.02f;
    long long nextId = 1;

    // Brings Bullet up to date with the scene: ownership, shapes, settings, moved transforms.
    void Sync();
    void SyncStructure();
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
    void WriteBack(Rigidbody& rb);
    // A transform write on the body's object teleports the body; child colliders moved within it move in
    // the compound.
    void SyncBodyTransform(Rigidbody& rb);
    void BodyMoved(Rigidbody& rb);
    void WritePose(Rigidbody& rb, Vector3 position, Quaternion rotation);
};

}  // namespace engine
