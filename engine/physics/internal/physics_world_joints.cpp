// The joints of a PhysicsWorld: Bullet constraints made from the joint
// components' settings, their forces read after each step, breaking.
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/character_joint.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/joint_state.hpp"
#include "engine/physics/internal/physics_access.hpp"
#include "engine/physics/internal/physics_world_impl.hpp"
#include "engine/physics/internal/rigidbody_state.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {
namespace {

// Each step stirs in the key so far, so order counts: the same numbers on other axes lead to
// another key. Keys are only compared for equality.
void Mix(std::size_t& key, float v) {
    key ^= std::hash<float>{}(v) + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
}
void Mix(std::size_t& key, Vector3 v) {
    Mix(key, v.x);
    Mix(key, v.y);
    Mix(key, v.z);
}
void Mix(std::size_t& key, const void* p) {
    key ^= std::hash<const void*>{}(p) + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
}

// What decides where the joint frames sit on the two objects.
std::size_t FramesKey(const Joint& j, const Rigidbody* own, const Rigidbody* other) {
    std::size_t key = static_cast<std::size_t>(j.Type());
    Mix(key, own);
    Mix(key, other);
    Mix(key, j.anchor);
    Mix(key, j.axis);
    Mix(key, j.autoConfigureConnectedAnchor ? 1.0f : 0.0f);
    // In automatic mode connectedAnchor is a result that MakeJointFrames writes, not a setting, so
    // it stays out of the key.
    if (!j.autoConfigureConnectedAnchor) Mix(key, j.connectedAnchor);
    if (j.Type() == JointType::Character) Mix(key, static_cast<const CharacterJoint&>(j).swingAxis);
    return key;
}

// Everything the Bullet constraint is built from.
std::size_t BuildKey(const Joint& j, std::size_t framesKey, const RigidbodyState& own,
                     const RigidbodyState* other) {
    // Starting from the frames' key makes a change of frames force a rebuild too. breakForce and
    // breakTorque are left out because ReadJointForces takes them from the joint itself, so a new
    // limit needs no new constraint.
    std::size_t key = framesKey;
    Mix(key, own.comOffset);
    if (other) Mix(key, other->comOffset);
    Mix(key, j.enableCollision ? 1.0f : 0.0f);
    if (j.Type() == JointType::Hinge) {
        const auto& h = static_cast<const HingeJoint&>(j);
        Mix(key, h.useLimits ? 1.0f : 0.0f);
        Mix(key, h.limits.min);
        Mix(key, h.limits.max);
    } else if (j.Type() == JointType::Character) {
        const auto& c = static_cast<const CharacterJoint&>(j);
        Mix(key, Vector3{c.lowTwistLimit, c.highTwistLimit, c.swing1Limit});
        Mix(key, c.swing2Limit);
    }
    return key;
}

// The joint frame's rotation in its object's axes: Bullet's hinge turns about the frame's Z, the cone-twist
// twists about X and swings about Y and Z.
Quaternion FrameRotation(const Joint& j) {
    Vector3 axis = j.axis.normalized();
    if (axis.sqrMagnitude() == 0.0f) axis = Vector3::right();
    if (j.Type() == JointType::Hinge) return Quaternion::FromToRotation(Vector3::forward(), axis);
    if (j.Type() == JointType::Character) {
        Vector3 swing = static_cast<const CharacterJoint&>(j).swingAxis;
        // Keep only the part of the swing axis at right angles to the twist axis: with axis (1, 0,
        // 0), a swing of (1, 1, 0) becomes (0, 1, 0).
        swing = (swing - axis * Vector3::Dot(swing, axis)).normalized();
        // A swing axis parallel to the twist axis leaves nothing over. Forward crossed with the
        // axis stands in, and up does when the axis itself lies along forward.
        if (swing.sqrMagnitude() == 0.0f) swing = Vector3::Cross(Vector3::forward(), axis).normalized();
        if (swing.sqrMagnitude() == 0.0f) swing = Vector3::up();
        // With Z along axis x swing and Y along swing, X falls on the joint axis, where the
        // cone-twist wants its twist.
        return Quaternion::LookRotation(Vector3::Cross(axis, swing), swing);
    }
    return Quaternion::identity();
}

}  // namespace

// Takes the constraint out of the world before freeing it, since the world holds only a raw
// pointer. The frames survive, so a later rebuild returns to the same rest pose, and so does the
// last force, which DeliverJointBreaks still reads after the drop.
void PhysicsWorld::Impl::DropJoint(Joint& j) {
    JointState& s = JointAccess::State(j);
    if (s.constraint && s.built) world.removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.built = false;
    s.own = s.other = nullptr;
}

// Matches the bodies the constraint was built with, not the joint's present connectedBody, which
// may have changed since. A Bullet constraint refers to its bodies directly, so it has to go
// before either of them does.
void PhysicsWorld::Impl::DropJointsOf(const Rigidbody& rb) {
    for (Joint* j : joints) {
        JointState& s = JointAccess::State(*j);
        if (s.own == &rb || s.other == &rb) DropJoint(*j);
    }
}

void PhysicsWorld::Impl::SyncJoints() {
    for (Joint* j : joints) {
        JointState& s = JointAccess::State(*j);
        if (s.broken) continue;
        Rigidbody* own = j->gameObject()->GetComponent<Rigidbody>();
        Rigidbody* other = j->connectedBody.get();
        // Both ends must be in Bullet's world, and a body cannot be joined to itself. No connected
        // body at all is fine: the joint then holds to the world.
        bool ready = own && StateOf(*own).registered && StateOf(*own).inBulletWorld && other != own &&
                     (!other || (StateOf(*other).registered && StateOf(*other).inBulletWorld));
        if (!ready) {
            if (s.built) DropJoint(*j);
            continue;
        }
        std::size_t framesKey = FramesKey(*j, own, other);
        // Frames are made from the poses of this moment, so they are remade only when their own
        // inputs change. Doing it on every rebuild, after a new hinge limit for instance, would
        // turn the current, perhaps strained, pose into the rest pose.
        if (!s.framesMade || framesKey != s.framesKey) MakeJointFrames(*j, *own, other);
        std::size_t key = BuildKey(*j, s.framesKey, StateOf(*own), other ? &StateOf(*other) : nullptr);
        if (s.built && key == s.builtKey) continue;
        DropJoint(*j);
        BuildJoint(*j, *own, other);
        s.builtKey = key;
    }
}

// Fixes the joint's frame on both objects from where they stand now. Positions are in object axes
// with the scale multiplied in, measured from the object's origin: anchor (0, 1, 0) under scale
// (1, 2, 1) is stored as (0, 2, 0). BuildJoint takes off the centre of mass later.
void PhysicsWorld::Impl::MakeJointFrames(Joint& j, Rigidbody& own, Rigidbody* other) {
    JointState& s = JointAccess::State(j);
    Transform* t = own.transform();
    Vector3 p;
    Quaternion q;
    ObjectPose(StateOf(own), p, q);
    s.ownPosition = Vector3::Scale(t->lossyScale(), j.anchor);
    s.ownRotation = FrameRotation(j);
    Vector3 worldPosition = p + q * s.ownPosition;
    Quaternion worldRotation = q * s.ownRotation;
    Vector3 op;
    Quaternion oq;
    Vector3 otherScale{1, 1, 1};
    if (other) {
        ObjectPose(StateOf(*other), op, oq);
        otherScale = other->transform()->lossyScale();
    }
    if (j.autoConfigureConnectedAnchor) {
        s.otherPosition = Quaternion::Inverse(oq) * (worldPosition - op);
        j.connectedAnchor = other ? other->transform()->InverseTransformPoint(worldPosition) : worldPosition;
    } else {
        s.otherPosition = Vector3::Scale(otherScale, j.connectedAnchor);
    }
    // The same world rotation seen from the other side, so the bodies' present relative rotation
    // counts as angle zero and limits are measured from it.
    s.otherRotation = Quaternion::Inverse(oq) * worldRotation;
    s.framesKey = FramesKey(j, &own, other);
    s.framesMade = true;
}

void PhysicsWorld::Impl::BuildJoint(Joint& j, Rigidbody& own, Rigidbody* other) {
    JointState& s = JointAccess::State(j);
    btRigidBody& a = *StateOf(own).body;
    btRigidBody& b = other ? *StateOf(*other).body : btTypedConstraint::getFixedBody();
    // Bullet's body frames sit at the centre of mass.
    btTransform frameA = ToBt(s.ownPosition - StateOf(own).comOffset, s.ownRotation);
    // The fixed body that stands for the world has no offset to take off, so its frame stays in
    // world space.
    btTransform frameB =
        ToBt(s.otherPosition - (other ? StateOf(*other).comOffset : Vector3::zero()), s.otherRotation);
    switch (j.Type()) {
        case JointType::Fixed:
            s.constraint = std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
            break;
        case JointType::Hinge: {
            const auto& h = static_cast<const HingeJoint&>(j);
            auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA, frameB, false);
            // Without setLimit a new Bullet hinge turns freely. Limits given the wrong way round
            // are put in order: min 30 and max -10 allow -10 to 30 degrees.
            if (h.useLimits)
                hinge->setLimit(std::min(h.limits.min, h.limits.max) * Mathf::Deg2Rad,
                                std::max(h.limits.min, h.limits.max) * Mathf::Deg2Rad);
            s.constraint = std::move(hinge);
            break;
        }
        case JointType::Character: {
            const auto& c = static_cast<const CharacterJoint&>(j);
            float low = std::min(c.lowTwistLimit, c.highTwistLimit);
            float high = std::max(c.lowTwistLimit, c.highTwistLimit);
            // Bullet's twist range is symmetric: turn this body's frame to the middle of the range.
            float middle = 0.5f * (low + high);
            // For limits of -20 and 70 degrees the middle is 25 and the half range 45. Turning the
            // frame back by 25 makes a twist of 25 read as zero, so 45 either way covers exactly
            // -20 to 70.
            frameA.setRotation(frameA.getRotation() * ToBt(Quaternion::AngleAxis(-middle, Vector3::right())));
            auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
            // Bullet takes the swing about Z first and the one about Y second. FrameRotation puts
            // the swing axis on Y, so swing1Limit goes second.
            cone->setLimit(std::max(0.0f, c.swing2Limit) * Mathf::Deg2Rad,
                           std::max(0.0f, c.swing1Limit) * Mathf::Deg2Rad,
                           0.5f * (high - low) * Mathf::Deg2Rad);
            s.constraint = std::move(cone);
            break;
        }
    }
    // Bullet writes into s.feedback through this pointer at each solve, so the state must stay
    // where it is while the constraint lives. Clearing it keeps forces of an earlier constraint
    // from being read as this one's.
    s.constraint->setJointFeedback(&s.feedback);
    s.constraint->enableFeedback(true);
    s.feedback = btJointFeedback();
    // Bullet's second argument switches collisions between the two bodies off, hence the negation.
    world.addConstraint(s.constraint.get(), !j.enableCollision);
    s.own = &own;
    s.other = other;
    s.built = true;
    s.force = s.torque = Vector3::zero();
}

void PhysicsWorld::Impl::ReadJointForces(float h) {
    brokenJoints.clear();
    for (Joint* j : joints) {
        JointState& s = JointAccess::State(*j);
        if (!s.built || !s.constraint) continue;
        s.force = FromBt(s.feedback.m_appliedForceBodyA);
        // Bullet gives the torque about the centre of mass; the limit is about the anchor.
        Vector3 com = FromBt(StateOf(*s.own).body->getCenterOfMassPosition());
        Vector3 p;
        Quaternion q;
        ObjectPose(StateOf(*s.own), p, q);
        Vector3 anchor = p + q * s.ownPosition;
        // Moving the reference point takes off lever arm x force: with the anchor 1 above the
        // centre of mass and a force of (10, 0, 0), a torque of (0, 0, -10) about the centre is
        // zero at the anchor.
        s.torque = FromBt(s.feedback.m_appliedTorqueBodyA) - Vector3::Cross(anchor - com, s.force);
        (void)h;
        // A load exactly at the limit still holds, and an infinite limit never breaks.
        if (s.force.magnitude() > j->breakForce || s.torque.magnitude() > j->breakTorque)
            brokenJoints.push_back(Ref<Joint>(j));
    }
    for (const Ref<Joint>& ref : brokenJoints) {
        Joint* j = ref.get();
        if (!j) continue;
        JointState& s = JointAccess::State(*j);
        DropJoint(*j);
        // Keeps SyncJoints from building the joint again before DeliverJointBreaks has destroyed
        // it.
        s.broken = true;
    }
}

void PhysicsWorld::Impl::DeliverJointBreaks() {
    for (const Ref<Joint>& ref : brokenJoints) {
        Joint* j = ref.get();
        if (!j) continue;
        // Read before the handlers run, as one of them may destroy the joint. It is the force that
        // is passed on, even when the torque did the breaking.
        float force = JointAccess::State(*j).force.magnitude();
        GameObject* go = j->gameObject();
        std::vector<Component*> targets;
        // The pointers are copied because a handler may add or remove components, which would
        // upset a loop over the object's own list.
        for (const auto& c : go->Components()) targets.push_back(c.get());
        for (Component* c : targets) {
            Ref<Component> alive(c);
            if (alive) GuardedCall(*c, "OnJointBreak", [c, force] { c->OnJointBreak(force); });
        }
        // Destroyed only after the handlers, so they can still find the joint; the reference is
        // asked again in case one of them destroyed it already.
        if (ref) Object::Destroy(j);
    }
    brokenJoints.clear();
}

}  // namespace engine
