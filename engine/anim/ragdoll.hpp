#pragma once
// Ragdoll bodies for a skeleton whose bones run along their own Y axis: a
// body with a box along each bone, joined to its parent bone's body by
// a ball joint with twist and swing limits or by a hinge with limits. The
// joints take the pose the bones have when the bodies first enter physics
// as their rest pose, so build the skeleton in its bind pose.
#include "engine/math/vector3.hpp"

namespace engine {

class CharacterJoint;
class HingeJoint;
class Rigidbody;
class Transform;

struct Ragdoll {
    // Damping that lets a limp body come to rest instead of swinging on.
    static constexpr float LimbDrag = 0.1f;
    static constexpr float LimbAngularDrag = 5.0f;
    // A limp body sleeps sooner than the default, once it barely moves.
    static constexpr float SleepThreshold = 0.05f;

    static Rigidbody* AddBody(Transform& bone, float length, float radius, float mass);
    // Twist about the bone (its Y), swing about its X and Z; degrees.
    static CharacterJoint* AddBallJoint(Transform& bone, Rigidbody& parent, float lowTwist, float highTwist,
                                        float swingX, float swingZ);
    // Turning about the bone's X only, within min ... max degrees of the bind pose.
    static HingeJoint* AddHinge(Transform& bone, Rigidbody& parent, float min, float max);
};

}  // namespace engine
