/*
 * Layers turns driven by animator parameters over a recorded bind pose. Awake stores the local
 * pose of each assigned bone, so it must run while the skeleton is still as built. Evaluate then
 * eases four weights toward their aims, and Put writes each bone from the stored pose, so turns do
 * not add up over frames.
 */
#include "engine/anim/rider_skeleton.hpp"

#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

void RiderSkeleton::Awake() {
    for (int i = 0; i < BoneCount; ++i) {
        if (!Bones[i]) continue;
        bindPosition[i] = Bones[i]->localPosition();
        bindRotation[i] = Bones[i]->localRotation();
    }
}

void RiderSkeleton::Put(Bone bone, Quaternion turn) {
    Transform* t = Bones[bone].get();
    if (!t) return;
    // Multiplying on the left applies the turn about the parent's axes, whatever the bone's own
    // bind rotation.
    t->SetLocalPositionAndRotation(bindPosition[bone], turn * bindRotation[bone]);
}

void RiderSkeleton::Evaluate(Animator& animator, float dt) {
    const float speed = animator.GetFloat("speed");
    // At the default rate a 0.02 s frame gives a step of 0.08, so a weight needs 0.25 s to go from
    // 0 to 1.
    const float step = BlendRate * dt;
    lean = Mathf::MoveTowards(lean, Mathf::Clamp(animator.GetFloat("right"), -1.0f, 1.0f), step);
    tuck = Mathf::MoveTowards(tuck, Mathf::Clamp01(std::fabs(speed) / TuckSpeed), step);
    wheelie = Mathf::MoveTowards(wheelie, Mathf::Clamp01(animator.GetFloat("wheelie")), step);
    const bool grounded = animator.GetBool("grounded");
    // With the default speeds, 18.5 lies halfway between 12 and 25 and aims at 0.5; in the air the
    // aim is 0.
    const float footAim =
        grounded ? 1.0f - Mathf::InverseLerp(FootDownSpeed, FootUpSpeed, std::fabs(speed)) : 0.0f;
    footDown = Mathf::MoveTowards(footDown, footAim, step);

    // Positive X pitches forward; a right turn rolls toward the right (negative Z).
    Put(Pelvis, Quaternion::Euler(0.0f, 0.0f, -lean * MaxLean * 0.4f));
    Put(Spine, Quaternion::Euler(tuck * MaxTuck - wheelie * MaxWheelieLean, 0.0f, -lean * MaxLean));
    // The head pitches back against the spine: a full tuck of 14 degrees is countered by 11.2.
    Put(Head,
        Quaternion::Euler(-tuck * MaxTuck * 0.8f + wheelie * MaxWheelieLean * 0.5f, lean * 10.0f, 0.0f));
    // An identity turn still restores the bind pose, clearing any bend that the last
    // inverse-kinematics pass left.
    for (Bone b : {UpperArmLeft, LowerArmLeft, UpperArmRight, LowerArmRight, UpperLegRight, LowerLegRight})
        Put(b, Quaternion::identity());
    // The left leg swings down and out, the knee opening, to stand the foot on the road.
    Put(UpperLegLeft, Quaternion::Euler(footDown * 55.0f, 0.0f, -footDown * 18.0f));
    Put(LowerLegLeft, Quaternion::Euler(-footDown * 35.0f, 0.0f, 0.0f));
}

}  // namespace engine
