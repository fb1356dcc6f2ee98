/*
 * Runs the Bullet simulation of one scene and answers ray, sweep and overlap queries against it.
 * Bodies, colliders and joints are registered in lists, and changes to bodies or colliders set a
 * dirty flag that makes the next query outside a step sync first. A fixed step takes in poses,
 * forces and move targets, advances Bullet once, writes the results back and only then runs
 * callbacks. Between steps, PreLateUpdate takes in transform changes and writes blended poses for
 * interpolated bodies. Adding and removing are guarded by a registered flag, so repeated calls do
 * nothing.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/debug_line_drawer.hpp"
#include "engine/physics/internal/joint_state.hpp"
#include "engine/physics/internal/physics_access.hpp"
#include "engine/physics/internal/physics_world_impl.hpp"
#include "engine/physics/internal/ray_cast_callback.hpp"
#include "engine/physics/internal/ray_caster.hpp"
#include "engine/physics/internal/rigidbody_state.hpp"
#include "engine/physics/internal/shape_query.hpp"
#include "engine/physics/internal/wheel_vehicle.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : impl(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

// Creates the scene's world on first use, while Find returns null when there is none.
PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (auto* w = scene.GetSystem<PhysicsWorld>()) return *w;
    return *scene.AddSystem<PhysicsWorld>(scene);
}

PhysicsWorld* PhysicsWorld::Find(const Scene* scene) {
    return scene ? scene->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::AddBody(Rigidbody* body) {
    RigidbodyState& s = StateOf(*body);
    if (s.registered) return;
    s.registered = true;
    // The id is given once and survives removal, so a body that comes back keeps its number.
    if (s.id == 0) s.id = impl->nextId++;
    s.appliedMass = -1.0f;  // settings are applied afresh
    s.shapesDirty = true;
    // Moved while away, it is placed where it stands now, not carried relative to where it was.
    s.hasHistory = false;
    s.showsBlend = false;
    impl->bodies.push_back(body);
    impl->structureDirty = true;
}

// Takes the body out of Bullet first, then cuts the links to its colliders, wheels and joints. The
// colliders stay registered without a body, and the dirty flag has them sorted out again at the
// next sync. stepBodies is not touched here, which is why FixedStep empties it before any
// callback.
void PhysicsWorld::RemoveBody(Rigidbody* body) {
    RigidbodyState& s = StateOf(*body);
    if (!s.registered) return;
    impl->RemoveBodyFromBullet(*body);
    for (Collider* c : s.triggers) impl->ReleaseColliderObject(*c);
    // The compound must not point at shapes its colliders may rebuild once they are static.
    while (s.compound->getNumChildShapes() > 0)
        s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
    s.shapesDirty = true;
    // The back pointers are reset while the lists still name their colliders; once the lists are
    // cleared there is no way from the body to reach them.
    for (Collider* c : s.shapes) StateOf(*c).body = nullptr;
    for (Collider* c : s.triggers) StateOf(*c).body = nullptr;
    for (WheelCollider* w : s.wheels) StateOf(*w).body = nullptr;
    s.shapes.clear();
    s.triggers.clear();
    s.wheels.clear();
    s.registered = false;
    impl->DropJointsOf(*body);
    for (auto* list : {&impl->bodies, &impl->writeOrder})
        list->erase(std::remove(list->begin(), list->end(), body), list->end());
    impl->structureDirty = true;
}

// Only records the collider and sets the dirty flag; its place in the simulation is worked out by
// a later sync.
void PhysicsWorld::AddCollider(Collider* collider) {
    ColliderState& s = StateOf(*collider);
    if (s.registered) return;
    s.registered = true;
    if (s.id == 0) s.id = impl->nextId++;
    impl->colliders.push_back(collider);
    impl->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
    ColliderState& s = StateOf(*collider);
    if (!s.registered) return;
    // Contacts and the Bullet object go first, while the collider still has its body link and its
    // registration.
    impl->contacts.Forget(collider);
    impl->ReleaseColliderObject(*collider);
    if (Rigidbody* rb = s.body) {
        RigidbodyState& bs = StateOf(*rb);
        bs.shapesDirty = true;
        // The collider may be in the solid, trigger or wheel list. Erasing it from a list that
        // does not hold it changes nothing, so all three are handled without asking which.
        for (auto* list : {&bs.shapes, &bs.triggers})
            list->erase(std::remove(list->begin(), list->end(), collider), list->end());
        auto& wheels = bs.wheels;
        wheels.erase(std::remove(wheels.begin(), wheels.end(), collider), wheels.end());
        // The compound must not keep a shape whose collider is gone.
        impl->RebuildBody(*rb);
    }
    s.body = nullptr;
    s.registered = false;
    auto& list = impl->colliders;
    list.erase(std::remove(list.begin(), list.end(), collider), list.end());
    impl->structureDirty = true;
}

void PhysicsWorld::AddJoint(Joint* joint) {
    JointState& s = JointAccess::State(*joint);
    if (s.registered) return;
    s.registered = true;
    // A joint that broke earlier and is added again starts out intact.
    s.broken = false;
    impl->joints.push_back(joint);
}

void PhysicsWorld::RemoveJoint(Joint* joint) {
    JointState& s = JointAccess::State(*joint);
    if (!s.registered) return;
    // The joint is dropped from the simulation before its registration is cleared and the list
    // forgets it.
    impl->DropJoint(*joint);
    s.registered = false;
    auto& list = impl->joints;
    list.erase(std::remove(list.begin(), list.end(), joint), list.end());
}

void PhysicsWorld::MarkStructureDirty() {
    impl->structureDirty = true;
}

void PhysicsWorld::RefreshPairs() {
    // Pairs were admitted under the old rules: new proxies make the broadphase ask the filter again.
    btCollisionObjectArray& objects = impl->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) impl->world.refreshBroadphaseProxy(objects[i]);
}

int PhysicsWorld::BodyCount() const {
    return static_cast<int>(impl->bodies.size());
}
int PhysicsWorld::CollisionObjectCount() const {
    return impl->world.getNumCollisionObjects();
}
// Counts pairs whose bounding boxes overlap in the broadphase; their shapes need not touch.
int PhysicsWorld::OverlappingPairCount() const {
    return impl->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}

// Order matters throughout: velocities, then wheels, then move targets, then the Bullet step, then
// the write back, then callbacks. A dt of zero or less does nothing, which also protects the
// divisions by dt below.
void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *impl;
    if (dt <= 0.0f) return;
    w.lastStep = dt;
    w.world.step = dt;
    w.RestorePhysicsPoses();  // a step run outside the engine loop
    w.SyncForStep();
    for (Rigidbody* rb : w.stepBodies) {
        // A kinematic body has no forces to take in (none are gathered while it is kinematic).
        if (!StateOf(*rb).appliedKinematic || StateOf(*rb).hasForces) w.IntegrateVelocities(*rb, dt);
    }
    // A separate loop, so that each wheel update runs after all bodies have taken in their forces,
    // whatever their order in the list.
    for (Rigidbody* rb : w.stepBodies) {
        if (!StateOf(*rb).wheels.empty()) w.wheels.Update(*this, *rb, dt);
    }
    for (Rigidbody* rb : w.stepBodies) {
        RigidbodyState& s = StateOf(*rb);
        btRigidBody& b = *s.body;
        if (s.appliedKinematic && (s.movePosition || s.moveRotation)) {
            // The last written pose is the body's pose: no need to read it back from Bullet's matrix.
            Vector3 p = s.movePosition ? s.targetPosition : s.currentPosition;
            Quaternion q = s.moveRotation ? s.targetRotation : s.currentRotation;
            // Bullet places a body by its centre of mass, so the rotated offset is added. An
            // object at (0, 1, 0) without rotation and with offset (0, 0.5, 0) goes to (0, 1.5,
            // 0).
            btTransform target = ToBt(p + q * s.comOffset, q);
            // Velocity follows from the distance to the target, so it is worked out before the
            // body is placed there. Moving 0.1 m in a 0.02 s step gives 5 m/s.
            s.velocityIntoStep =
                (FromBt(target.getOrigin()) - FromBt(b.getWorldTransform().getOrigin())) / dt;
            PlaceKinematic(b, target, dt);
            s.kinematicPosition = p;
            s.kinematicRotation = q;
            s.kinematicMoved = true;
        } else if (s.appliedKinematic) {
            // Without a target the body stands still this step, so its own pose is passed as the
            // target and its velocity counts as zero.
            s.velocityIntoStep = Vector3::zero();
            PlaceKinematic(b, b.getWorldTransform(), dt);
        } else {
            // A dynamic body with a target is teleported. If only position or only rotation was
            // requested, the other half comes from its present pose.
            if (s.movePosition || s.moveRotation) {
                Vector3 p;
                Quaternion q;
                ObjectPose(s, p, q);
                TeleportBody(*rb, s.movePosition ? s.targetPosition : p,
                             s.moveRotation ? s.targetRotation : q, false);
            }
            // Read after forces, wheels and any teleport but before the solver runs, so this is
            // the speed the body brings into its collisions.
            s.velocityIntoStep = FromBt(b.getLinearVelocity());
        }
        // Move targets hold for one step; without this the body would be sent to the same place in
        // each later step.
        s.movePosition = s.moveRotation = false;
        // Triggers are placed last, once the body has its pose for this step.
        w.PlaceTriggers(*rb);
    }
    // While this is set, queries made from inside the step skip the sync, which would change the
    // world while Bullet is working on it.
    w.stepping = true;
    // Zero substeps makes Bullet advance by exactly dt in one go, without its own time
    // accumulator. Fixed timing is left to the caller.
    w.world.stepSimulation(dt, 0, dt);
    w.stepping = false;
    w.WriteBack();
    w.stepBodies.clear();  // callbacks below may remove bodies
    // Joint forces are read and contacts collected before the first callback, because callbacks
    // may remove the objects involved. The poses are already written back, so callbacks see the
    // result of this step.
    w.ReadJointForces(dt);
    w.contacts.Collect(w.dispatcher);
    w.contacts.Dispatch();
    w.DeliverJointBreaks();
}

// Called ahead of a frame's fixed steps. FixedStep makes the same call itself, which covers steps
// run without this hook.
void PhysicsWorld::BeforeFixedSteps() {
    impl->RestorePhysicsPoses();
}

// Works in two passes. All outside transform changes must be taken in before any pose is written,
// because writing a parent also moves its children and would look like a change made to them.
void PhysicsWorld::PreLateUpdate() {
    Impl& w = *impl;
    // Transform writes since the step (a lean, a reset) are the bodies' poses now; on an interpolated
    // body they move its last two step poses alike, so the blend goes on from where it is.
    for (Rigidbody* rb : w.writeOrder) {
        if (rb->transform()->changeCount() != StateOf(*rb).syncedChanges) w.SyncBodyTransform(*rb);
    }
    float alpha = w.Alpha();
    for (Rigidbody* rb : w.writeOrder) {
        RigidbodyState& s = StateOf(*rb);
        // Asked again in this pass, since a parent written earlier in the loop may have moved this
        // body after the first pass synced it.
        bool moved = rb->transform()->changeCount() != s.syncedChanges;
        // Shows its latest step and nothing moved it since: nothing to write. Its child colliders keep
        // what they moved by in this frame, for the next step to take into the compound.
        if (rb->interpolation == RigidbodyInterpolation::None && !moved) continue;
        // Blending needs poses from earlier steps. A newly added body has none, so it is not
        // blended from a place it has left.
        if (rb->interpolation != RigidbodyInterpolation::None && s.hasHistory) {
            Vector3 p;
            Quaternion q;
            w.VisualPose(*rb, alpha, p, q);
            w.WritePose(*rb, p, q);
            s.showsBlend = true;
            w.anyBlended = true;
        } else if (moved) {
            // Moved only by an interpolated parent just now: back to its own pose. A kinematic one is
            // drawn with the parent and taken in where it stands at the next step.
            if (rb->isKinematic) continue;
            Vector3 p;
            Quaternion q;
            ObjectPose(s, p, q);
            w.WritePose(*rb, p, q);
        }
        // Records this write as already known, so it is not taken for an outside change later.
        // Bodies skipped by continue keep their old count, so their movement is still noticed at
        // the next sync.
        w.MarkSynced(*rb);
    }
}

namespace {

// The segment and trigger choice of a query; false for a ray that cannot hit anything.
bool PrepareRay(Vector3 origin, Vector3 direction, float maxDistance, QueryTriggerInteraction triggers,
                btVector3& from, btVector3& to, bool& hitTriggers) {
    Vector3 dir = direction.normalized();
    // A zero direction has no length after normalising. The negated comparison also turns away a
    // NaN distance, which a plain check for zero or less would let through.
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    // The cap keeps the end point finite: an infinite distance becomes 20000, while 50 stays 50.
    float length = std::min(maxDistance, Physics::MaxRayDistance);
    // Collide includes triggers, UseGlobal follows the global flag, and Ignore matches neither
    // test and leaves them out.
    hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                  (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    from = ToBt(origin);
    to = ToBt(origin + dir * length);
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers,
                           const Transform* ignoreHierarchy) {
    btVector3 from, to;
    bool hitTriggers = false;
    if (!PrepareRay(origin, direction, maxDistance, triggers, from, to, hitTriggers)) return false;
    // Objects added or removed since the last sync must be in Bullet before the ray is cast.
    // During a step the query uses the world as it is.
    if (impl->structureDirty && !impl->stepping) impl->Sync();
    RayCastCallback cb(from, to, layerMask, hitTriggers, ignoreHierarchy, false);
    CastRay(impl->world, from, to, cb);
    if (!cb.found) return false;
    hit = cb.closest;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    btVector3 from, to;
    bool hitTriggers = false;
    if (!PrepareRay(origin, direction, maxDistance, triggers, from, to, hitTriggers)) return {};
    if (impl->structureDirty && !impl->stepping) impl->Sync();
    RayCastCallback cb(from, to, layerMask, hitTriggers, nullptr, true);
    CastRay(impl->world, from, to, cb);
    // Hits arrive in the order the ray cast meets objects in its search, not by distance, so they
    // are sorted here.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.hits;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    btVector3 from, to;
    bool hitTriggers = false;
    // The negated test rejects zero, negative and NaN radii before any work is done.
    if (!(radius > 0.0f) || !PrepareRay(origin, direction, maxDistance, triggers, from, to, hitTriggers))
        return false;
    if (impl->structureDirty && !impl->stepping) impl->Sync();
    btSphereShape sphere(radius);
    SphereSweepCallback cb(from, to, layerMask, hitTriggers);
    // Both ends have the same rotation, so the sphere only travels along the segment and does not
    // turn.
    impl->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.found) return false;
    hit = cb.hit;
    return true;
}

namespace {

// Sorts only the entries from the given position on, so results the caller already had stay in
// place. Ids are given in order of first registration, which makes the order repeatable, unlike
// that of Bullet's search.
void SortById(std::vector<Collider*>& list, std::size_t from) {
    std::sort(list.begin() + static_cast<std::ptrdiff_t>(from), list.end(),
              [](const Collider* a, const Collider* b) { return StateOf(*a).id < StateOf(*b).id; });
}

}  // namespace

// Appends to results without clearing them; Physics empties the list before calling.
void PhysicsWorld::OverlapSphere(Vector3 position, float radius, std::vector<Collider*>& results,
                                 int layerMask, QueryTriggerInteraction triggers) {
    if (!(radius > 0.0f)) return;
    if (impl->structureDirty && !impl->stepping) impl->Sync();
    btSphereShape sphere(radius);
    impl->Overlap(sphere, ToBt(position, Quaternion::identity()), results, layerMask, triggers);
}

void PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                              std::vector<Collider*>& results, int layerMask,
                              QueryTriggerInteraction triggers) {
    // Negative extents count as positive. Only a box with all three at zero is refused, so a flat
    // one such as (1, 0, 1) is still tested.
    Vector3 half{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    if (half.x == 0.0f && half.y == 0.0f && half.z == 0.0f) return;
    if (impl->structureDirty && !impl->stepping) impl->Sync();
    btBoxShape box(ToBt(half));
    box.setMargin(0.0f);  // the box is exactly its half extents
    impl->Overlap(box, ToBt(center, Quaternion::Normalize(orientation)), results, layerMask, triggers);
}

// Tests a temporary object that is never added to the world, so other objects do not react to it.
// The list length is noted first, so that only the new finds are sorted.
void PhysicsWorld::Impl::Overlap(btCollisionShape& shape, const btTransform& pose,
                                 std::vector<Collider*>& results, int layerMask,
                                 QueryTriggerInteraction triggers) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                       (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    std::size_t start = results.size();
    OverlapCallback cb(&probe, layerMask, hitTriggers, results);
    world.contactTest(&probe, cb);
    SortById(results, start);
}

void PhysicsWorld::DrawDebug(const Physics::DebugLine& draw) {
    if (!draw) return;
    DebugLineDrawer drawer(draw);
    impl->world.setDebugDrawer(&drawer);
    impl->world.debugDrawWorld();
    // The drawer is a local object, so the world must let go of its pointer before this method
    // returns.
    impl->world.setDebugDrawer(nullptr);
    for (Rigidbody* rb : impl->bodies) {
        // Wheels are drawn in their own pass, through the body's wheel list and straight to the
        // hook without the Bullet drawer.
        for (WheelCollider* wheel : StateOf(*rb).wheels) WheelVehicle::DrawDebug(*wheel, draw);
    }
}

}  // namespace engine
