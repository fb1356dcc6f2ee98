/*
 * Keeps the Bullet world and the scene's transforms in agreement around each step. Before a step,
 * SyncForStep takes in structure, colliders, bodies and joints in that order; afterwards WriteBack
 * copies the resulting poses to the transforms. Transform change counts, remembered as
 * syncedChanges, separate outside writes from the engine's own. Bullet places a body at its centre
 * of mass while the scene uses the object's origin, so poses are converted through comOffset on
 * the way. LimitedDynamicsWorld adds a cap on penetration push and a swept test for compound
 * bodies.
 */
#include "engine/physics/internal/physics_world_impl.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_shapes.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/joint_state.hpp"
#include "engine/physics/internal/physics_access.hpp"
#include "engine/physics/internal/rigidbody_state.hpp"
#include "engine/physics/internal/seamed_height_field.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"

namespace engine {
namespace {

// Deeper than this, a contact is still being resolved.
constexpr float PenetrationSlop = 0.01f;

// Bullet's own gravity and gyroscopic term are off: the engine applies gravity, forces and drag itself.
constexpr int BodyFlags = BT_DISABLE_WORLD_GRAVITY;

// The nearest registered body at or above the collider; `owners` maps each object to the first
// body on it when that one is registered, so the walk up asks no object for its components.
Rigidbody* FindOwner(const Collider& c, const std::unordered_map<const GameObject*, Rigidbody*>& owners) {
    // The walk starts at the collider's own object, so the nearest body wins: with bodies on a
    // parent and its child, a collider under the child belongs to the child. No hit up to the root
    // means a static collider.
    for (Transform* t = c.transform(); t; t = t->parent()) {
        auto it = owners.find(t->gameObject());
        if (it != owners.end()) return it->second;
    }
    return nullptr;
}

// Builds (or keeps) the collider's shape for its current parameters and scale.
void EnsureShape(Collider& c) {
    ColliderState& s = StateOf(c);
    std::size_t key = ShapeKeyOf(c);
    Vector3 scale = c.transform()->lossyScale();
    // shapeTried lets a build that gave no shape count as done too, so it is not repeated until
    // the key or scale changes. Scale is compared exactly, as any difference needs another shape.
    if (s.shapeTried && key == s.builtKey && scale.x == s.builtScale.x && scale.y == s.builtScale.y &&
        scale.z == s.builtScale.z) {
        return;
    }
    s.built = BuildShapeOf(c, scale);
    s.builtKey = key;
    s.builtScale = scale;
    s.shapeTried = true;
    s.hasShape = s.built.shape != nullptr;
    // This pointer leads from a child shape back to its collider; the child-pair filter depends on
    // it.
    if (s.hasShape) s.built.shape->setUserPointer(&c);
}

// The offset is already scaled but lies in the collider's axes, so it is rotated before it is
// added. An offset of (0, 1, 0) on a collider turned 180 degrees about z ends up one unit below
// the object.
void ShapePose(const Collider& c, Vector3& position, Quaternion& rotation) {
    const Transform* t = c.transform();
    rotation = t->rotation();
    position = t->position() + rotation * StateOf(c).built.offset;
}

// The collider's shape pose relative to its body's object (position unscaled, before the centre-of-mass
// shift).
void PlaceInBody(Collider& c, Vector3 bodyPosition, Quaternion inverseBodyRotation) {
    // Undoes the body's pose: for an unrotated body at (10, 0, 0), a shape at (10, 2, 0) gets the
    // local position (0, 2, 0).
    Vector3 p;
    Quaternion q;
    ShapePose(c, p, q);
    StateOf(c).localPosition = inverseBodyRotation * (p - bodyPosition);
    StateOf(c).localRotation = inverseBodyRotation * q;
}

// Gives the world-space axis-aligned box of the object's shape at its current transform.
Bounds BoundsOf(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    Bounds b;
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

}  // namespace

// Edits the contact distances just before the solver reads them, so it has to run ahead of the
// base call at the end.
void LimitedDynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    // Keep the push out of a penetration below each body's largest depenetration speed.
    float erp = info.m_erp2 > 0.0f ? info.m_erp2 : 0.2f;
    int count = getDispatcher()->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        btPersistentManifold* manifold = getDispatcher()->getManifoldByIndexInternal(m);
        float limit = BT_LARGE_FLOAT;
        for (const btCollisionObject* o : {manifold->getBody0(), manifold->getBody1()}) {
            // A static collider or trigger has a Collider behind its user pointer, so the index
            // must be checked before the cast below.
            if (o->getUserIndex() != static_cast<int>(ObjectKind::Body)) continue;
            const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
            // With two bodies in contact the lower limit applies to both; a kinematic one sets
            // none.
            if (!rb->isKinematic) limit = std::min(limit, rb->maxDepenetrationVelocity);
        }
        if (limit >= BT_LARGE_FLOAT) continue;
        // The solver turns a depth into a push speed of about depth * erp / step, so this is the
        // depth that yields the limit. With limit 1, step 0.02 and erp 0.2 it is -0.1, and a point
        // at -0.5 is raised to -0.1.
        float deepest = -limit * step / erp;
        bool sunk = false;
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            btManifoldPoint& p = manifold->getContactPoint(i);
            // Tested on the distance before the clamp below, so a low limit cannot hide a deep
            // contact.
            sunk = sunk || p.m_distance1 < -PenetrationSlop;
            if (p.m_distance1 < deepest) p.m_distance1 = deepest;
        }
        // The push out of a penetration is not velocity, so sleep would not see it: keep such bodies awake.
        if (sunk) {
            for (const btCollisionObject* o : {manifold->getBody0(), manifold->getBody1()}) {
                if (!o->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(o)->activate();
            }
        }
    }
    btDiscreteDynamicsWorld::solveConstraints(info);
}

namespace {

// Closest hit of a body's swept sphere, skipping itself, triggers, filtered pairs and surfaces it moves away
// from.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(btRigidBody* self, const btVector3& from, const btVector3& to,
                  btOverlappingPairCache* cache)
        : ClosestConvexResultCallback(from, to), me(self), pairs(cache), motion(to - from) {}

    // Applies the broadphase filter to the sweep as well, so a body is not stopped by something it
    // would pass through in contact. Objects without contact response, such as triggers, are left
    // out.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == me || !other->hasContactResponse()) return false;
        return pairs->getOverlapFilterCallback()->needBroadphaseCollision(me->getBroadphaseHandle(), proxy);
    }
    // Returning 1.0 without calling the base class leaves the closest hit as it was, which drops
    // this one. The normal is first brought into world space because motion is in world space.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                         : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               result.m_hitNormalLocal;
        if (n.dot(motion) >= 0.0f) return 1.0f;
        // A sphere that starts inside a surface (a centre of mass set near the floor) reports it at once;
        // that is a resting contact for the solver, not a surface about to be tunnelled.
        if (result.m_hitFraction <= 0.0f) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    btRigidBody* me;
    btOverlappingPairCache* pairs;
    btVector3 motion;
};

// Bends contact normals on triangle seams toward the mesh's real surface.
void AdjustOnSeams(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh,
                   const btCollisionObjectWrapper* other, int part, int index) {
    // The wrapper holds a single triangle here, so the complete shape is fetched from the
    // collision object. A SeamedHeightField gets EnsureSeams before Bullet's edge adjustment runs
    // on it.
    const btCollisionShape* whole = mesh->getCollisionObject()->getCollisionShape();
    if (whole->getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
        if (auto* field = dynamic_cast<SeamedHeightField*>(const_cast<btCollisionShape*>(whole)))
            field->EnsureSeams();
    btAdjustInternalEdgeContacts(cp, mesh, other, part, index);
}

// Bullet calls this for contacts with objects that carry the custom material flag, which
// UpdateStaticCollider sets on concave shapes. Whichever side is a triangle is passed as the mesh;
// if both are, b is taken.
bool SmoothSeams(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                 const btCollisionObjectWrapper* b, int partB, int indexB) {
    if (b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        AdjustOnSeams(cp, b, a, partB, indexB);
    else if (a->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        AdjustOnSeams(cp, a, b, partA, indexA);
    return true;
}

}  // namespace

// Bullet's own continuous test handles convex shapes, while the bodies here carry compounds. Such
// a body is swept as a small sphere along its predicted path and pulled back to the first hit
// after the normal integration.
void LimitedDynamicsWorld::integrateTransforms(btScalar timeStep) {
    struct Clamp {
        btRigidBody* body;
        btVector3 from;
        btScalar fraction;
    };
    std::vector<Clamp> clamps;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isActive() || body->isStaticOrKinematicObject() || body->getCollisionShape()->isConvex())
            continue;
        // A threshold of 0 is how RebuildBody switches the sweep off. The broadphase handle is
        // needed by the filter in SweepCallback.
        if (body->getCcdSquareMotionThreshold() <= 0.0f || !body->getBroadphaseHandle()) continue;
        btTransform predicted;
        body->predictIntegratedTransform(timeStep, predicted);
        btVector3 from = body->getWorldTransform().getOrigin();
        btScalar squareMotion = (predicted.getOrigin() - from).length2();
        // Both sides are squared lengths, so no root is needed. A body that moves less than its
        // threshold keeps the plain integration.
        if (squareMotion <= body->getCcdSquareMotionThreshold()) continue;
        btSphereShape sphere(body->getCcdSweptSphereRadius());
        SweepCallback sweep(body, from, predicted.getOrigin(), getBroadphase()->getOverlappingPairCache());
        btTransform a(predicted.getBasis(), from), b(predicted.getBasis(), predicted.getOrigin());
        convexSweepTest(&sphere, a, b, sweep);
        // Hits are stored and applied after the base call, so the sweeps all run against the poses
        // from the start of the step.
        if (sweep.hasHit() && sweep.m_closestHitFraction < 1.0f)
            clamps.push_back({body, from, sweep.m_closestHitFraction});
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    for (const Clamp& c : clamps) {
        btTransform t = c.body->getWorldTransform();
        // Keeps the integrated rotation and shortens the path: from x = 0 to x = 2 with a hit at
        // 0.25 the body stops at x = 0.5.
        t.setOrigin(c.from + (t.getOrigin() - c.from) * c.fraction);
        c.body->proceedToTransform(t);
    }
}

// Moves a kinematic body to the target and gives it the velocity that covers the distance in h, so
// contacts feel its motion. Moving 0.1 in 0.02 s gives a speed of 5. h must not be zero.
void PlaceKinematic(btRigidBody& body, const btTransform& target, float h) {
    const btTransform& from = body.getWorldTransform();
    btVector3 linear = (target.getOrigin() - from.getOrigin()) / h, angular(0, 0, 0);
    // Equal bases leave the angular velocity at exactly zero, with no axis to derive from a zero
    // turn.
    if (!(target.getBasis() == from.getBasis())) {
        btVector3 axis;
        btScalar angle = 0.0f;
        btTransformUtil::calculateDiffAxisAngle(from, target, axis, angle);
        angular = axis * angle / h;
    }
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
    body.setInterpolationLinearVelocity(linear);
    body.setInterpolationAngularVelocity(angular);
    // Must follow the velocity calculation: from is a reference to this same transform and would
    // change with it.
    body.setWorldTransform(target);
    body.setInterpolationWorldTransform(target);
}

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {
    gContactAddedCallback = SmoothSeams;
    gDeactivationTime = 0.4f;  // a body at rest for 0.4 s sleeps, as in the original engine
    world.setGravity(btVector3(0, 0, 0));
    // With this callback set, Bullet asks the filter instead of comparing group and mask bits.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects are placed by hand; only moving ones need new boxes every step.
    world.setForceUpdateAllAabbs(false);
    // Split impulse resolves penetration through a separate push velocity, so being pushed out of
    // a surface does not add speed to the body.
    world.getSolverInfo().m_splitImpulse = 1;
}

// Joints go first because their constraints refer to the bodies, then bodies, then the colliders'
// own objects. Clearing world and registered tells the surviving components that they belong to no
// world.
PhysicsWorld::Impl::~Impl() {
    // Components outlive the world during scene teardown: leave none of their objects in it.
    for (Joint* j : joints) {
        DropJoint(*j);
        JointAccess::State(*j).registered = false;
        JointAccess::State(*j).world = nullptr;
    }
    for (Rigidbody* rb : bodies) {
        RemoveBodyFromBullet(*rb);
        StateOf(*rb).registered = false;
        StateOf(*rb).world = nullptr;
    }
    for (Collider* c : colliders) {
        ReleaseColliderObject(*c);
        StateOf(*c).registered = false;
        StateOf(*c).world = nullptr;
        StateOf(*c).body = nullptr;
    }
}

// Ownership is brought up to date first, since the loop relies on each collider's body pointer to
// choose between marking a body and updating a static object.
void PhysicsWorld::Impl::SyncColliders() {
    if (structureDirty) SyncStructure();
    // One pass; a trigger flag that changed re-sorts ownership, and the pass runs again under it.
    for (int pass = 0; pass < 2; ++pass) {
        for (Collider* c : colliders) {
            if (c->type() == ColliderType::Wheel) continue;
            ColliderState& cs = StateOf(*c);
            if (c->isTrigger != cs.builtTrigger) structureDirty = true;
            if (Rigidbody* owner = cs.body) {
                RigidbodyState& bs = StateOf(*owner);
                if (Parked(*owner)) {
                    // The skip is recorded so that SyncBody can catch up on these colliders once
                    // the body is no longer parked.
                    bs.collidersSkipped = true;
                    continue;
                }
                // For a kinematic body this flag is what makes NeedsStep ask for a full sync when
                // just a child has moved.
                if (c->transform()->changeCount() != cs.syncedChanges) bs.childMoved = true;
            }
            SyncCollider(*c);
        }
        if (!structureDirty) return;
        SyncStructure();
    }
}

// Brings in all bodies, where SyncForStep picks those with something to do.
void PhysicsWorld::Impl::Sync() {
    SyncColliders();
    for (Rigidbody* rb : bodies) SyncBody(*rb);
    SyncJoints();
}

// Fills stepBodies in write order, parents before children; WriteBack later walks the same list.
// Bodies left out keep the pose and history they have.
void PhysicsWorld::Impl::SyncForStep() {
    SyncColliders();
    stepBodies.clear();
    for (Rigidbody* rb : writeOrder) {
        RigidbodyState& s = StateOf(*rb);
        StepNeed need = NeedsStep(*rb);
        if (need == StepNeed::None && !s.followUp) continue;
        // Keeps a body in the list for one more step after its last need, so WriteBack can set its
        // previous pose equal to the current one. Step 1 with a move sets followUp, step 2 with
        // none still runs and clears it, step 3 skips the body.
        s.followUp = need != StepNeed::None;
        // Only moved, or settling: its settings, pose and colliders stand as they were taken in.
        if (need == StepNeed::Sync) SyncBody(*rb);
        stepBodies.push_back(rb);
    }
    SyncJoints();
}

// A dynamic body, or one with wheels, gets Sync on every step. A kinematic one can be left alone
// if its mode, shapes, transform and settings all match what was last applied.
PhysicsWorld::Impl::StepNeed PhysicsWorld::Impl::NeedsStep(Rigidbody& rb) const {
    const RigidbodyState& s = StateOf(rb);
    if (!rb.isKinematic || !s.appliedKinematic || s.childMoved || s.shapesDirty || !s.wheels.empty())
        return StepNeed::Sync;
    if (s.collidersSkipped && !Parked(rb)) return StepNeed::Sync;
    if (rb.transform()->changeCount() != s.syncedChanges) return StepNeed::Sync;
    // A setting ApplySettings would act on.
    if (rb.mass != s.appliedMass || rb.constraints != s.appliedConstraints ||
        rb.sleepThreshold != s.appliedSleepThreshold || rb.detectCollisions != s.appliedDetect ||
        !(rb.centerOfMass.x == s.appliedCom.x && rb.centerOfMass.y == s.appliedCom.y &&
          rb.centerOfMass.z == s.appliedCom.z))
        return StepNeed::Sync;
    // A pending MovePosition or MoveRotation alone needs no sync, since nothing about the shapes
    // or settings has changed.
    return s.movePosition || s.moveRotation ? StepNeed::Move : StepNeed::None;
}

// The order matters: catching up on skipped colliders may set shapesDirty, a rebuild resets
// appliedMass so that ApplySettings runs in full, and the transform is taken in last against the
// finished compound.
void PhysicsWorld::Impl::SyncBody(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    s.childMoved = false;
    if (s.collidersSkipped && !Parked(rb)) {
        s.collidersSkipped = false;
        for (auto* list : {&s.shapes, &s.triggers})
            for (Collider* c : *list) SyncCollider(*c);
    }
    if (s.shapesDirty) RebuildBody(rb);
    ApplySettings(rb);
    SyncBodyTransform(rb);
}

// A kinematic body with detection off and already out of Bullet. Nothing can touch its colliders,
// so their updates can wait. While detection is switched off but the body is still in Bullet, this
// stays false and the normal sync removes it.
bool PhysicsWorld::Impl::Parked(const Rigidbody& rb) {
    const RigidbodyState& s = StateOf(rb);
    return rb.isKinematic && !rb.detectCollisions && s.appliedKinematic && !s.inBulletWorld;
}

// A collider on a body just marks it for a rebuild, because its shape is part of the body's
// compound; a static one is updated on the spot.
void PhysicsWorld::Impl::SyncCollider(Collider& c) {
    ColliderState& s = StateOf(c);
    if (c.gameObject()->layer != s.builtLayer) {
        // A new layer changes which pairs may exist: let the broadphase ask the filter again.
        s.builtLayer = c.gameObject()->layer;
        btCollisionObject* o =
            s.body ? static_cast<btCollisionObject*>(StateOf(*s.body).body.get()) : s.object.get();
        // An object outside the world has no broadphase handle and is filtered when it is added.
        if (o && o->getBroadphaseHandle()) world.refreshBroadphaseProxy(o);
    }
    bool shapeChanged = !s.shapeTried || ShapeKeyOf(c) != s.builtKey;
    if (s.body) {
        if (shapeChanged) StateOf(*s.body).shapesDirty = true;
    } else if (shapeChanged || c.transform()->changeCount() != s.syncedChanges) {
        UpdateStaticCollider(c);
    }
}

// Takes outside writes to the transform into Bullet, then re-places colliders that moved relative
// to their body.
void PhysicsWorld::Impl::SyncBodyTransform(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    Transform* t = rb.transform();
    // Changes above or on the body reach its children too: a child that counts more moved within the body.
    std::uint64_t bodyChanges = t->changeCount() - s.syncedChanges;
    if (bodyChanges != 0) {
        // Somebody moved the object: the body goes there.
        if (rb.interpolation != RigidbodyInterpolation::None && s.hasHistory) {
            // The transform may be showing a blended pose, so the change is carried over as a
            // difference and does not replace the physics pose.
            CarryWrite(rb);
        } else {
            TeleportBody(rb, t->position(), t->rotation(), false);
            s.showsBlend = false;
        }
        s.writtenPosition = t->position();
        s.writtenRotation = t->rotation();
        s.syncedChanges = t->changeCount();
    }
    // If the body's count rose by 2 and the child's by 3, one change was the child's own; 2 and 2
    // means it was just carried along. The mark is updated in either case, so calling this twice
    // for one collider would lose the answer.
    auto movedWithin = [t, bodyChanges](Collider* c) {
        ColliderState& cs = StateOf(*c);
        std::uint64_t own = c->transform()->changeCount() - cs.syncedChanges;
        cs.syncedChanges = c->transform()->changeCount();
        return c->transform() != t && own > bodyChanges;
    };
    bool childMoved = false;
    for (Collider* c : s.shapes) {
        if (!movedWithin(c)) continue;
        PlaceInBody(*c, t->position(), Quaternion::Inverse(t->rotation()));
        // Children sit relative to the centre of mass, hence the subtraction of comOffset. The
        // false postpones the compound's box, which is recalculated once after the loop.
        s.compound->updateChildTransform(
            StateOf(*c).childIndex, ToBt(StateOf(*c).localPosition - s.comOffset, StateOf(*c).localRotation),
            false);
        childMoved = true;
    }
    if (childMoved) {
        s.compound->recalculateLocalAabb();
        BodyMoved(rb);
    }
    for (Collider* c : s.triggers) {
        if (movedWithin(c)) s.shapesDirty = true;  // relative pose of a trigger: rebuilt before the next step
    }
}

// Applies a write to both ends of the interpolation. If the transform last showed x = 4 and now
// has 4.5, a previous x of 3 and a current x of 5 become 3.5 and 5.5, so the blend continues
// without a jump.
void PhysicsWorld::Impl::CarryWrite(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    const Transform* t = rb.transform();
    Vector3 offset = t->position() - s.writtenPosition;
    // The turn is expressed in the body's own axes, which is why it is multiplied on the right of
    // both rotations.
    Quaternion turn = Quaternion::Inverse(s.writtenRotation) * t->rotation();
    s.currentPosition = s.currentPosition + offset;
    s.previousPosition = s.previousPosition + offset;
    s.currentRotation = Quaternion::Normalize(s.currentRotation * turn);
    s.previousRotation = Quaternion::Normalize(s.previousRotation * turn);
    // Bullet wants the centre of mass, so the scaled offset is rotated and added to the object's
    // position.
    btTransform pose = ToBt(s.currentPosition + s.currentRotation * s.comOffset, s.currentRotation);
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    s.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    s.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    BodyMoved(rb);
    // A sleeping body must wake, or it would hang where it was put, even in mid-air.
    if (!rb.isKinematic) s.body->activate(true);
}

void PhysicsWorld::Impl::RestorePhysicsPoses() {
    if (!anyBlended) return;
    anyBlended = false;
    // Takes in pending writes for all bodies before any pose is restored. Restoring a parent
    // raises its children's change counts, after which their own writes could not be told apart
    // from it.
    for (Rigidbody* rb : writeOrder) {
        const RigidbodyState& s = StateOf(*rb);
        if (s.showsBlend || (!rb->isKinematic && rb->transform()->changeCount() != s.syncedChanges))
            SyncBodyTransform(*rb);
    }
    // Parents come first, so a child restored after its parent ends up at its own world pose.
    for (Rigidbody* rb : writeOrder) {
        RigidbodyState& s = StateOf(*rb);
        if (s.showsBlend) {
            s.showsBlend = false;
            WritePose(*rb, s.currentPosition, s.currentRotation);
        } else if (!rb->isKinematic && rb->transform()->changeCount() != s.syncedChanges) {
            // Carried along by a parent's restore: back to its own pose. A kinematic one (the rider's
            // bones on the bike) goes where the parent took it, as any transform write takes it.
            Vector3 p;
            Quaternion q;
            ObjectPose(s, p, q);
            WritePose(*rb, p, q);
        } else {
            continue;
        }
        MarkSynced(*rb);
    }
}

// Sorts all colliders to their owning bodies again and rebuilds the bodies whose lists differ from
// before. Bodies that kept the same colliders in the same order are left as they are, unless
// already marked dirty.
void PhysicsWorld::Impl::SyncStructure() {
    structureDirty = false;
    for (Rigidbody* rb : bodies) {
        RigidbodyState& s = StateOf(*rb);
        // The old lists are kept for the comparison at the end; swapping and clearing also reuses
        // their storage.
        s.shapesBefore.swap(s.shapes);
        s.triggersBefore.swap(s.triggers);
        s.wheelsBefore.swap(s.wheels);
        s.shapes.clear();
        s.triggers.clear();
        s.wheels.clear();
    }
    owners.clear();
    for (Rigidbody* rb : bodies) {
        // An object whose first Rigidbody is not registered gets no entry, so the search for an
        // owner goes on to its parents.
        Rigidbody* first = rb->gameObject()->GetComponent<Rigidbody>();
        if (first && StateOf(*first).registered) owners.emplace(rb->gameObject(), first);
    }
    for (Collider* c : colliders) {
        ColliderState& s = StateOf(*c);
        Rigidbody* owner = FindOwner(*c, owners);
        // Read before s.body is replaced below, because the static branch needs to know the
        // earlier state.
        bool wasStatic = s.body == nullptr;
        if (owner != s.body || (owner && c->isTrigger != s.builtTrigger)) ReleaseColliderObject(*c);
        if (wasStatic && owner) ReleaseColliderObject(*c);
        s.body = owner;
        if (!owner) {
            // A static collider already in the world as it stands keeps its object and box.
            bool standing = wasStatic && s.objectInWorld && c->isTrigger == s.builtTrigger &&
                            c->transform()->changeCount() == s.syncedChanges && ShapeKeyOf(*c) == s.builtKey;
            if (!(c->type() == ColliderType::Wheel) && !standing) UpdateStaticCollider(*c);
            continue;
        }
        RigidbodyState& bs = StateOf(*owner);
        if ((c->type() == ColliderType::Wheel))
            bs.wheels.push_back(static_cast<WheelCollider*>(c));
        else if (c->isTrigger)
            bs.triggers.push_back(c);
        else
            bs.shapes.push_back(c);
    }
    // Parents before children, whatever the order the bodies came in.
    writeOrder = bodies;
    auto depth = [](const Rigidbody* rb) {
        int d = 0;
        for (const Transform* t = rb->transform()->parent(); t; t = t->parent()) ++d;
        return d;
    };
    // Depth is the number of ancestors: a root has 0, its child 1. The stable sort leaves bodies
    // of equal depth in registration order.
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [&depth](const Rigidbody* a, const Rigidbody* b) { return depth(a) < depth(b); });
    for (Rigidbody* rb : bodies) {
        RigidbodyState& s = StateOf(*rb);
        if (s.shapes != s.shapesBefore || s.triggers != s.triggersBefore || s.wheels != s.wheelsBefore)
            s.shapesDirty = true;
        if (s.shapesDirty) RebuildBody(*rb);
    }
}

// Builds the compound, centre of mass, inertia, sweep size and trigger objects from the collider
// lists. The body is taken out of Bullet for this, and ApplySettings puts it back, so a rebuild
// has to be followed by that call before the next step.
void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    s.shapesDirty = false;
    RemoveBodyFromBullet(rb);
    Vector3 objectPos;
    Quaternion objectRot;
    // The object pose and the old centre of mass are read before comOffset and the compound
    // change; both are needed below to put the body back and correct its velocity.
    ObjectPose(s, objectPos, objectRot);
    Vector3 oldCom = FromBt(s.body->getCenterOfMassPosition());
    // The compound holds raw pointers to the child shapes, and EnsureShape below may replace those
    // shapes, so the children are detached first.
    while (s.compound->getNumChildShapes() > 0)
        s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);

    Transform* t = rb.transform();
    // Child placement is measured between transforms, which agree with one another, while the body
    // itself returns to the physics pose read above.
    Vector3 bodyPos = t->position();
    Quaternion bodyRot = t->rotation();
    Quaternion inv = Quaternion::Inverse(bodyRot);
    s.bodyScale = t->lossyScale();

    std::vector<Collider*> kept;
    float totalVolume = 0.0f;
    Vector3 centroid;
    for (Collider* c : s.shapes) {
        EnsureShape(*c);
        ColliderState& cs = StateOf(*c);
        cs.builtTrigger = false;
        if (!cs.hasShape) continue;
        if (cs.built.concave) {
            Debug::LogError("Collider on '" + c->name() +
                            "': a triangle mesh or terrain cannot be part of a rigid body; "
                            "use a convex mesh");
            continue;
        }
        PlaceInBody(*c, bodyPos, inv);
        cs.builtTrigger = false;
        totalVolume += cs.built.volume;
        centroid += cs.localPosition * cs.built.volume;
        kept.push_back(c);
    }
    s.shapes = kept;
    // Average of the shape centres weighted by volume: volume 1 at x = 0 and volume 3 at x = 4
    // give x = 3. Without volume the object's origin is used.
    Vector3 automaticFrame = totalVolume > 0.0f ? centroid / totalVolume : Vector3::zero();
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    // The public centre of mass is unscaled: 3 at a scale of 2 is stored as 1.5. An axis scaled to
    // nearly zero gives 0 in place of a huge quotient.
    s.automaticCom = {safeDiv(automaticFrame.x, s.bodyScale.x), safeDiv(automaticFrame.y, s.bodyScale.y),
                      safeDiv(automaticFrame.z, s.bodyScale.z)};
    // A centre set by hand survives the rebuild, while the automatic one follows the shapes.
    if (!s.comOverride) rb.centerOfMass = s.automaticCom;
    s.appliedCom = rb.centerOfMass;
    s.comOffset = Vector3::Scale(s.bodyScale, rb.centerOfMass);

    // Inertia about the centre of mass from the solid shapes, diagonal in body axes.
    Vector3 inertia;
    for (Collider* c : s.shapes) {
        const ColliderState& cs = StateOf(*c);
        // Mass is divided by volume, or evenly if there is none. The parallel axis term then adds
        // the squared distance from each axis: d = (0, 2, 0) with a share of 0.5 adds 2 to x and z
        // and nothing to y.
        float share = totalVolume > 0.0f ? cs.built.volume / totalVolume : 1.0f / float(s.shapes.size());
        Vector3 d = cs.localPosition - s.comOffset;
        inertia += (cs.built.inertiaPerMass +
                    Vector3{d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y}) *
                   share;
    }
    // Bullet treats zero inertia as an axis that cannot turn, so a body without usable shapes gets
    // a fixed positive value.
    if (inertia.x <= 0.0f || inertia.y <= 0.0f || inertia.z <= 0.0f)
        inertia = {1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
    s.inertiaPerMass = inertia;

    for (std::size_t i = 0; i < s.shapes.size(); ++i) {
        ColliderState& cs = StateOf(*s.shapes[i]);
        // childIndex must equal the position in s.shapes: ColliderOf looks up contacts by it, and
        // updateChildTransform addresses children with it.
        cs.childIndex = static_cast<int>(i);
        s.compound->addChildShape(ToBt(cs.localPosition - s.comOffset, cs.localRotation),
                                  cs.built.shape.get());
    }
    s.compound->recalculateLocalAabb();
    s.body->setCollisionShape(s.compound.get());
    // Continuous collision for fast movers: one-sided roads and thin walls must not be tunnelled.
    float smallest = BT_LARGE_FLOAT;
    for (Collider* c : s.shapes) {
        btVector3 lo, hi;
        StateOf(*c).built.shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // Takes the smallest half extent over all shapes and axes, so one thin part decides for
        // the whole body.
        smallest = std::min({smallest, half.x(), half.y(), half.z()});
    }
    if (smallest < BT_LARGE_FLOAT && smallest > 0.0f) {
        // With a smallest half extent of 0.5 the sweep starts beyond 0.25 per step and uses a
        // sphere of radius 0.2. At 20 units per second and a step of 0.02 the body moves 0.4 and
        // is swept.
        s.body->setCcdMotionThreshold(0.5f * smallest);
        s.body->setCcdSweptSphereRadius(0.4f * smallest);
    } else {
        s.body->setCcdMotionThreshold(0.0f);
    }

    btTransform pose = ToBt(objectPos + objectRot * s.comOffset, objectRot);
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    Vector3 newCom = FromBt(pose.getOrigin());
    if (!rb.isKinematic) {
        Vector3 w = FromBt(s.body->getAngularVelocity());
        // Bullet stores the velocity of the centre of mass, so a spinning body needs another value
        // at the new point. A spin of (0, 0, 2) and a shift of (1, 0, 0) add (0, 2, 0).
        s.body->setLinearVelocity(s.body->getLinearVelocity() + ToBt(Vector3::Cross(w, newCom - oldCom)));
    }
    s.appliedMass = -1.0f;  // mass properties follow the new shape

    for (Collider* c : s.triggers) {
        EnsureShape(*c);
        ColliderState& cs = StateOf(*c);
        cs.builtTrigger = true;
        if (!cs.hasShape) continue;
        PlaceInBody(*c, bodyPos, inv);
        cs.builtTrigger = true;
        // A trigger has an object of its own beside the compound, since the no-response flag
        // applies to a whole collision object.
        if (!cs.object) {
            cs.object = std::make_unique<btCollisionObject>();
            cs.object->setUserPointer(c);
            cs.object->setUserIndex(static_cast<int>(ObjectKind::Collider));
        }
        cs.object->setCollisionShape(cs.built.shape.get());
        cs.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
        cs.object->forceActivationState(DISABLE_DEACTIVATION);
    }
    for (WheelCollider* w : s.wheels) StateOf(*w).builtTrigger = w->isTrigger;
    // Every shape was just placed from its transform.
    for (auto* list : {&s.shapes, &s.triggers}) {
        for (Collider* c : *list) StateOf(*c).syncedChanges = c->transform()->changeCount();
    }
    // Needs the new comOffset and body transform, so it comes last.
    PlaceTriggers(rb);
}

// Compares the public fields with the applied copies and passes on the differences. Bullet
// membership is settled at the end, when the mass and flags are final.
void PhysicsWorld::Impl::ApplySettings(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    btRigidBody& b = *s.body;
    bool first = s.appliedMass == -1.0f;  // new or rebuilt
    if (rb.isKinematic != s.appliedKinematic || first) {
        bool kinematicChanged = rb.isKinematic != s.appliedKinematic;
        // Bullet sorts bodies by their static or kinematic state when they are added, so the flags
        // are changed outside the world.
        RemoveBodyFromBullet(rb);
        s.appliedKinematic = rb.isKinematic;
        int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb.isKinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            b.forceActivationState(DISABLE_DEACTIVATION);
            // A mere rebuild keeps the velocities; switching to kinematic drops them.
            if (kinematicChanged) {
                b.setLinearVelocity(btVector3(0, 0, 0));
                b.setAngularVelocity(btVector3(0, 0, 0));
            }
        } else {
            b.forceActivationState(ACTIVE_TAG);
            b.setDeactivationTime(0.0f);
        }
        b.setCollisionFlags(flags);
        b.setFlags(BodyFlags);
        b.setDamping(0.0f, 0.0f);
        // Differs from any valid mass, so the mass properties are applied just below.
        s.appliedMass = -2.0f;
    }
    if (rb.mass != s.appliedMass || rb.constraints != s.appliedConstraints ||
        rb.sleepThreshold != s.appliedSleepThreshold) {
        ApplyMassProperties(rb);
    }
    if (!(rb.centerOfMass.x == s.appliedCom.x && rb.centerOfMass.y == s.appliedCom.y &&
          rb.centerOfMass.z == s.appliedCom.z)) {
        // A difference here means the field was written from outside, since a rebuild sets both
        // values alike. From now on rebuilds keep the given centre.
        s.comOverride = true;
        s.appliedCom = rb.centerOfMass;
        ShiftCenterOfMass(rb, Vector3::Scale(s.bodyScale, rb.centerOfMass));
    }
    s.appliedDetect = rb.detectCollisions;
    // A body with an empty compound stays out of Bullet; IntegrateVelocities then moves it itself.
    bool wanted = s.registered && rb.detectCollisions && s.compound->getNumChildShapes() > 0;
    if (wanted && !s.inBulletWorld) AddBodyToBullet(rb);
    if (!wanted && s.inBulletWorld) RemoveBodyFromBullet(rb);
    for (Collider* c : s.triggers) {
        ColliderState& cs = StateOf(*c);
        bool want = rb.detectCollisions && cs.object && cs.hasShape;
        if (want && !cs.objectInWorld) {
            world.addCollisionObject(cs.object.get(), -1, -1);
            cs.objectInWorld = true;
        } else if (!want && cs.objectInWorld) {
            world.removeCollisionObject(cs.object.get());
            cs.objectInWorld = false;
        }
    }
}

// Sets mass, inertia, frozen axes and sleep limits, and records the values they came from so
// ApplySettings can see the next change.
void PhysicsWorld::Impl::ApplyMassProperties(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    btRigidBody& b = *s.body;
    float mass = rb.mass > 0.0f ? rb.mass : 1e-7f;
    if (rb.mass <= 0.0f) Debug::LogWarning("Rigidbody on '" + rb.name() + "': mass must be positive");
    // Stores the raw field, not the corrected mass, so a mass of zero does not look changed, and
    // warn again, on each sync.
    s.appliedMass = rb.mass;
    s.appliedConstraints = rb.constraints;
    s.appliedSleepThreshold = rb.sleepThreshold;
    auto c = rb.constraints;
    if (s.appliedKinematic) {
        // Bullet takes mass 0 as immovable by forces, which a kinematic body has to be.
        b.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        // Frozen rotation axes are the body's own: zero inertia there makes Bullet store no inverse inertia.
        Vector3 i = s.inertiaPerMass * mass;
        if (HasFlag(c, RigidbodyConstraints::FreezeRotationX)) i.x = 0.0f;
        if (HasFlag(c, RigidbodyConstraints::FreezeRotationY)) i.y = 0.0f;
        if (HasFlag(c, RigidbodyConstraints::FreezeRotationZ)) i.z = 0.0f;
        b.setMassProps(mass, ToBt(i));
    }
    // A factor of 0 stops the solver from moving the body along that world axis.
    b.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    b.updateInertiaTensor();
    b.setGravity(btVector3(0, 0, 0));
    float imax = std::max({s.inertiaPerMass.x, s.inertiaPerMass.y, s.inertiaPerMass.z});
    float thr = std::max(0.0f, rb.sleepThreshold);
    // The threshold is energy per unit of mass, v * v / 2. At 0.005 the linear limit is 0.1; with
    // a largest inertia of 0.25 the angular limit is 0.2. The floor under imax avoids a division
    // by zero.
    b.setSleepingThresholds(std::sqrt(2.0f * thr), std::sqrt(2.0f * thr / std::max(imax, 1e-6f)));
}

// Moves the centre of mass while the object stays where it is: the children shift the opposite way
// inside the compound and the body's origin shifts with the centre. The velocity is corrected as
// in RebuildBody.
void PhysicsWorld::Impl::ShiftCenterOfMass(Rigidbody& rb, Vector3 newOffset) {
    RigidbodyState& s = StateOf(rb);
    Vector3 p;
    Quaternion q;
    // Must be read before comOffset changes, while the offset still matches the body's transform.
    ObjectPose(s, p, q);
    Vector3 oldCom = FromBt(s.body->getCenterOfMassPosition());
    s.comOffset = newOffset;
    for (Collider* c : s.shapes) {
        const ColliderState& cs = StateOf(*c);
        s.compound->updateChildTransform(cs.childIndex, ToBt(cs.localPosition - newOffset, cs.localRotation),
                                         false);
    }
    s.compound->recalculateLocalAabb();
    btTransform pose = ToBt(p + q * newOffset, q);
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    if (!s.appliedKinematic) {
        Vector3 w = FromBt(s.body->getAngularVelocity());
        s.body->setLinearVelocity(s.body->getLinearVelocity() +
                                  ToBt(Vector3::Cross(w, FromBt(pose.getOrigin()) - oldCom)));
    }
    BodyMoved(rb);
}

// Brings a static collider's own object up to date, whether it is new, moved or has another shape.
void PhysicsWorld::Impl::UpdateStaticCollider(Collider& c) {
    ColliderState& s = StateOf(c);
    s.syncedChanges = c.transform()->changeCount();
    // EnsureShape overwrites these three, so they are saved first to tell a rebuild from a mere
    // move.
    std::size_t oldKey = s.builtKey;
    bool hadShape = s.hasShape;
    Vector3 oldScale = s.builtScale;
    EnsureShape(c);
    bool rebuilt =
        !hadShape || oldKey != s.builtKey || !(oldScale == s.builtScale) || c.isTrigger != s.builtTrigger;
    if (rebuilt && s.objectInWorld) {
        world.removeCollisionObject(s.object.get());
        s.objectInWorld = false;
    }
    // Without a shape the collider stays out of the world; its change mark is already set, so it
    // is not tried again until something changes.
    if (!s.hasShape) return;
    if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setUserPointer(&c);
        s.object->setUserIndex(static_cast<int>(ObjectKind::Collider));
    }
    s.builtTrigger = c.isTrigger;
    s.object->setCollisionShape(s.built.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (s.built.concave) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // seam smoothing
    s.object->setCollisionFlags(flags);
    s.object->forceActivationState(ISLAND_SLEEPING);
    Vector3 p;
    Quaternion q;
    ShapePose(c, p, q);
    s.object->setWorldTransform(ToBt(p, q));
    // After a rebuild the object is added again, which runs the pair filter afresh. A mere move
    // just refreshes its box, because the world does not update the boxes of static objects by
    // itself.
    if (!s.objectInWorld) {
        world.addCollisionObject(s.object.get(), -1, -1);
        s.objectInWorld = true;
    } else {
        world.updateSingleAabb(s.object.get());
    }
    s.lastBounds = BoundsOf(*s.object);
}

// Bullet keeps a raw pointer to the object, so it is removed from the world before it is freed. A
// second call finds no object and does nothing more.
void PhysicsWorld::Impl::ReleaseColliderObject(Collider& c) {
    ColliderState& s = StateOf(c);
    if (s.object && s.objectInWorld) world.removeCollisionObject(s.object.get());
    s.objectInWorld = false;
    s.object.reset();
}

// Carries the body's triggers along with it, since Bullet does not know that they belong together.
void PhysicsWorld::Impl::PlaceTriggers(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    if (s.triggers.empty()) return;
    Vector3 p;
    Quaternion q;
    ObjectPose(s, p, q);
    for (Collider* c : s.triggers) {
        ColliderState& cs = StateOf(*c);
        if (!cs.object) continue;
        // localPosition is measured from the object's origin, so the object pose is used here and
        // not the centre of mass.
        btTransform t = ToBt(p + q * cs.localPosition, q * cs.localRotation);
        cs.object->setWorldTransform(t);
        cs.object->setInterpolationWorldTransform(t);
        if (cs.objectInWorld) world.updateSingleAabb(cs.object.get());
        cs.lastBounds = BoundsOf(*cs.object);
    }
}

void PhysicsWorld::Impl::AddBodyToBullet(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    if (s.inBulletWorld) return;
    // All group and mask bits are set, which leaves the choice of pairs to CollisionFilter.
    world.addRigidBody(s.body.get(), -1, -1);
    s.body->setGravity(btVector3(0, 0, 0));
    s.inBulletWorld = true;
}

// Does nothing for a body that is already out, so callers need not check.
void PhysicsWorld::Impl::RemoveBodyFromBullet(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    if (!s.inBulletWorld) return;
    world.removeRigidBody(s.body.get());
    s.inBulletWorld = false;
}

// Turns the forces and impulses gathered for this step into velocities, then applies drag, frozen
// axes and the spin limit. The gathered values are cleared on each path, so they act for one step.
void PhysicsWorld::Impl::IntegrateVelocities(Rigidbody& rb, float h) {
    RigidbodyState& s = StateOf(rb);
    btRigidBody& b = *s.body;
    auto clear = [&s] {
        s.force = s.acceleration = s.impulse = s.velocityChange = Vector3::zero();
        s.torque = s.angularAcceleration = s.angularImpulse = s.angularVelocityChange = Vector3::zero();
        s.hasForces = false;
    };
    // A sleeping body is skipped so that gravity does not build up speed in it; pending forces
    // still get through.
    if (s.appliedKinematic || (b.getActivationState() == ISLAND_SLEEPING && !s.hasForces)) {
        clear();
        return;
    }
    float mass = rb.mass > 0.0f ? rb.mass : 1e-7f;
    Vector3 g = rb.useGravity ? Physics::gravity() : Vector3::zero();
    Vector3 v = FromBt(b.getLinearVelocity());
    // Force and acceleration are scaled by h, impulse and velocity change act at once. Force 10 on
    // mass 2 with h = 0.02 adds 0.1; a drag of 0.5 then multiplies the sum by 0.99. The clamp at 0
    // keeps strong drag from reversing the motion.
    v = (v + (g + s.force / mass + s.acceleration) * h + s.impulse / mass + s.velocityChange) *
        std::max(0.0f, 1.0f - h * rb.drag);
    Vector3 w = FromBt(b.getAngularVelocity());
    // Torque and angular impulse pass through the inverse inertia; the two terms added below are
    // already changes of angular velocity.
    Vector3 angular = FromBt(b.getInvInertiaTensorWorld() * ToBt(s.torque * h + s.angularImpulse));
    w = (w + angular + s.angularAcceleration * h + s.angularVelocityChange) *
        std::max(0.0f, 1.0f - h * rb.angularDrag);
    clear();

    auto c = rb.constraints;
    const RigidbodyConstraints rotationFlags[3] = {RigidbodyConstraints::FreezeRotationX,
                                                   RigidbodyConstraints::FreezeRotationY,
                                                   RigidbodyConstraints::FreezeRotationZ};
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    Quaternion rot = HasFlag(c, RigidbodyConstraints::FreezeRotation)
                         ? FromBt(b.getWorldTransform().getRotation())
                         : Quaternion::identity();
    for (int i = 0; i < 3; ++i) {
        if (!HasFlag(c, rotationFlags[i])) continue;
        Vector3 a = rot * axes[i];
        // Removes the part of w along the frozen axis: (1, 2, 3) with the axis (0, 1, 0) becomes
        // (1, 0, 3).
        w -= a * Vector3::Dot(w, a);
    }
    if (HasFlag(c, RigidbodyConstraints::FreezePositionX)) v.x = 0.0f;
    if (HasFlag(c, RigidbodyConstraints::FreezePositionY)) v.y = 0.0f;
    if (HasFlag(c, RigidbodyConstraints::FreezePositionZ)) v.z = 0.0f;
    float wm = w.magnitude();
    // Scaling the whole vector keeps the axis of spin: 14 with a maximum of 7 is halved.
    if (wm > rb.maxAngularVelocity && wm > 0.0f) w *= rb.maxAngularVelocity / wm;
    b.setLinearVelocity(ToBt(v));
    b.setAngularVelocity(ToBt(w));

    if (!s.inBulletWorld) {
        // Out of the collision world the body still moves; Bullet does not integrate it there.
        btTransform next;
        btTransformUtil::integrateTransform(b.getWorldTransform(), ToBt(v), ToBt(w), h, next);
        b.setWorldTransform(next);
        b.setInterpolationWorldTransform(next);
    }
}

// Walks the list SyncForStep made, parents first, so a child's pose is written after its parent
// has moved it.
void PhysicsWorld::Impl::WriteBack() {
    for (Rigidbody* rb : stepBodies) WriteBack(*rb);
}

void PhysicsWorld::Impl::WriteBack(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    if (s.appliedKinematic && !s.kinematicMoved && s.hasHistory &&
        rb.transform()->changeCount() == s.syncedChanges) {
        // A kinematic body nothing moved (a parked car): its pose, history and sync marks stand.
        s.previousPosition = s.currentPosition;
        s.previousRotation = s.currentRotation;
        return;
    }
    Vector3 p;
    Quaternion q;
    // A kinematic body takes its stored target or its stored pose and not a value read back from
    // Bullet, which avoids rounding drift. Other bodies are read through ObjectPose.
    if (s.kinematicMoved) {
        p = s.kinematicPosition;
        q = s.kinematicRotation;
        s.kinematicMoved = false;
    } else if (s.appliedKinematic && s.hasHistory) {
        p = s.currentPosition;
        q = s.currentRotation;
    } else {
        ObjectPose(s, p, q);
    }
    bool same = s.hasHistory && p.x == s.currentPosition.x && p.y == s.currentPosition.y &&
                p.z == s.currentPosition.z && q.x == s.currentRotation.x && q.y == s.currentRotation.y &&
                q.z == s.currentRotation.z && q.w == s.currentRotation.w;
    // On the first write both poses are equal, so interpolation has nothing to blend yet.
    s.previousPosition = s.hasHistory ? s.currentPosition : p;
    s.previousRotation = s.hasHistory ? s.currentRotation : q;
    s.currentPosition = p;
    s.currentRotation = q;
    s.hasHistory = true;
    // Writes by hand were taken in before the step: a change now is a parent body's write moving this one.
    bool displaced = rb.transform()->changeCount() != s.syncedChanges;
    // Interpolated bodies too: between steps their transforms show the physics pose (the blend is
    // written before LateUpdate), so FixedUpdate and the wheels work on it.
    if (!same || displaced) WritePose(rb, p, q);
    // Our own writes keep the marks in step; only a parent's write leaves them behind.
    if (rb.transform()->changeCount() != s.syncedChanges) MarkSynced(rb);
}

float PhysicsWorld::Impl::Alpha() const {
    float h = lastStep > 0.0f ? lastStep : Time::fixedDeltaTime();
    return Mathf::Clamp01(static_cast<float>((Time::timeAsDouble() - Time::fixedTime()) / h));
}

// Interpolate blends the last two physics poses and so shows the body slightly in the past. Other
// modes run ahead along the velocity: alpha 0.25, h 0.02 and a speed of 8 place it 0.04 ahead,
// with the rotation held.
void PhysicsWorld::Impl::VisualPose(Rigidbody& rb, float alpha, Vector3& position,
                                    Quaternion& rotation) const {
    const RigidbodyState& s = StateOf(rb);
    if (rb.interpolation == RigidbodyInterpolation::Interpolate) {
        position = Vector3::Lerp(s.previousPosition, s.currentPosition, alpha);
        rotation = Quaternion::Slerp(s.previousRotation, s.currentRotation, alpha);
    } else {
        float h = lastStep > 0.0f ? lastStep : Time::fixedDeltaTime();
        position = s.currentPosition + rb.velocity() * (alpha * h);
        rotation = s.currentRotation;
    }
}

// Declares everything up to now as taken in. Pending outside writes are forgotten by this, so it
// belongs after a sync or a pose that already accounts for them.
void PhysicsWorld::Impl::MarkSynced(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    s.syncedChanges = rb.transform()->changeCount();
    for (auto* list : {&s.shapes, &s.triggers}) {
        for (Collider* c : *list) StateOf(*c).syncedChanges = c->transform()->changeCount();
    }
}

// To be called after the body's transform changes by hand: refreshes its broadphase box and brings
// its triggers along.
void PhysicsWorld::Impl::BodyMoved(Rigidbody& rb) {
    RigidbodyState& s = StateOf(rb);
    if (s.inBulletWorld) world.updateSingleAabb(s.body.get());
    PlaceTriggers(rb);
}

// Writes a pose to the transform without letting the next sync take it for an outside change.
void PhysicsWorld::Impl::WritePose(Rigidbody& rb, Vector3 position, Quaternion rotation) {
    RigidbodyState& s = StateOf(rb);
    Transform* t = rb.transform();
    // A root object whose rotation equals the last written one needs just the position. Under a
    // parent the world rotation may have changed without a write here, so both are set.
    bool turned = t->parent() != nullptr || rotation.x != s.writtenRotation.x ||
                  rotation.y != s.writtenRotation.y || rotation.z != s.writtenRotation.z ||
                  rotation.w != s.writtenRotation.w;
    std::uint64_t before = t->changeCount();
    if (turned)
        t->SetPositionAndRotation(position, rotation);
    else
        t->SetPosition(position);
    s.writtenPosition = position;
    s.writtenRotation = rotation;
    // Our own write is no change to bring back in; what the body or a child had pending stays pending.
    std::uint64_t ours = t->changeCount() - before;
    // Adds the write's own count and does not copy the total: at count 7 and mark 6, a write leads
    // to 8 and 7, and the one pending change still shows. The children's counts rise with the
    // body's, so their marks move by the same amount.
    s.syncedChanges += ours;
    for (Collider* c : s.shapes) StateOf(*c).syncedChanges += ours;
    for (Collider* c : s.triggers) StateOf(*c).syncedChanges += ours;
}

}  // namespace engine
