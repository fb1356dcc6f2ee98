/*
 * Turns named parameters into a posed skeleton, then corrects limbs by inverse kinematics.
 * LateUpdate hands the frame's time to Animate, which runs the pose, seeds the goals from the
 * bones, lets callbacks overwrite them and solves the limbs in array order. That order matters:
 * seeding reads bones the pose has just written, and callbacks must finish before a limb is bent.
 */
#include "engine/anim/animator.hpp"

#include "engine/anim/two_bone_ik.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

namespace engine {

float Animator::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools.find(name);
    return it != bools.end() && it->second;
}

void Animator::Awake() {
    if (Pose) return;
    for (Component* c : gameObject()->GetComponents<Component>())
        if (auto* pose = dynamic_cast<AnimationPose*>(c)) {
            Pose = pose;
            break;
        }
}

void Animator::LateUpdate() {
    Animate(Time::deltaTime());
}

void Animator::Animate(float deltaTime) {
    if (Pose) Pose->Evaluate(*this, deltaTime);
    // Goals start each pass on the animated pose: a weight set without a goal keeps that pose.
    for (std::size_t i = 0; i < Limbs.size(); ++i)
        if (Limbs[i].End) {
            // Only position and rotation are reseeded; a weight carries over from pass to pass
            // until it is set again.
            goals[i].position = Limbs[i].End->position();
            goals[i].rotation = Limbs[i].End->rotation();
        }
    for (Component* c : gameObject()->GetComponents<Component>()) c->OnAnimatorIK(0);
    // A receiver on this object was already called by the loop above, so the check prevents a
    // second call.
    if (IKReceiver && IKReceiver->gameObject() != gameObject()) IKReceiver->OnAnimatorIK(0);
    for (std::size_t i = 0; i < Limbs.size(); ++i) {
        const Limb& limb = Limbs[i];
        const IKGoal& goal = goals[i];
        if (!limb.Upper || !limb.Lower || !limb.End) continue;
        if (goal.positionWeight > 0.0f) {
            // Solve wants a world direction, while the hint is in the parent's space; without a
            // parent the two are the same.
            const Transform* frame = limb.Upper->parent();
            const Vector3 hint = frame ? frame->TransformDirection(limb.BendHint) : limb.BendHint;
            TwoBoneIK::Solve(*limb.Upper, *limb.Lower, *limb.End, goal.position, goal.positionWeight, hint);
        }
        // This comes after the position solve, which turns the upper bones and would carry the end
        // away from its goal rotation.
        if (goal.rotationWeight > 0.0f)
            limb.End->SetRotation(
                Quaternion::Slerp(limb.End->rotation(), goal.rotation, goal.rotationWeight));
    }
}

}  // namespace engine
