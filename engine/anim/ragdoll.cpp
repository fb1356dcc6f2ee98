/*
 * Equips bones for physics one at a time. AddBody puts a box and a rigidbody on a bone's object,
 * and the joint methods tie a bone's object to the body passed as its parent, so that body must
 * exist first. Each method returns the component it added, so a caller can tune it further.
 */
#include "engine/anim/ragdoll.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/character_joint.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

Rigidbody* Ragdoll::AddBody(Transform& bone, float length, float radius, float mass) {
    GameObject* go = bone.gameObject();
    // Boxes rather than capsules: a limb lying on the ground stays put instead of rolling on.
    auto* box = go->AddComponent<BoxCollider>();
    // The box runs from the bone's origin along its Y: length 0.4 and radius 0.05 give a 0.1 x 0.4
    // x 0.1 box centred at 0.2.
    box->size = {radius * 2.0f, length, radius * 2.0f};
    box->center = {0.0f, length * 0.5f, 0.0f};
    auto* body = go->AddComponent<Rigidbody>();
    body->mass = mass;
    body->drag = LimbDrag;
    body->angularDrag = LimbAngularDrag;
    // Caps how fast overlapping bodies are pushed apart, so limbs that start inside something are
    // not flung away.
    body->maxDepenetrationVelocity = 1.0f;
    body->sleepThreshold = SleepThreshold;
    return body;
}

CharacterJoint* Ragdoll::AddBallJoint(Transform& bone, Rigidbody& parent, float lowTwist, float highTwist,
                                      float swingX, float swingZ) {
    auto* joint = bone.gameObject()->AddComponent<CharacterJoint>();
    joint->connectedBody = &parent;
    // With twist on Y and the first swing on X, the second swing limit falls on the remaining
    // axis, Z.
    joint->axis = {0, 1, 0};
    joint->swingAxis = {1, 0, 0};
    joint->lowTwistLimit = lowTwist;
    joint->highTwistLimit = highTwist;
    joint->swing1Limit = swingX;
    joint->swing2Limit = swingZ;
    return joint;
}

HingeJoint* Ragdoll::AddHinge(Transform& bone, Rigidbody& parent, float min, float max) {
    auto* joint = bone.gameObject()->AddComponent<HingeJoint>();
    joint->connectedBody = &parent;
    joint->axis = {1, 0, 0};
    joint->useLimits = true;
    joint->limits = {min, max};
    return joint;
}

}  // namespace engine
