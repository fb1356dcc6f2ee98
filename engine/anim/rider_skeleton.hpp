#pragma once
// The seated rider's pose from the animator's parameters "speed", "right",
// "grounded" and "wheelie": from the bind pose (as built) the rider leans
// into the turn with "right", tucks in with speed, leans back in a wheelie,
// and puts the left foot down when grounded and slow. Each weight eases
// toward its aim, so the pose never jumps. Every bone's local pose is
// written each time, so a rider seated again after lying as a ragdoll is
// back in shape at once.
#include <array>

#include "engine/anim/animator.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class RiderSkeleton : public AnimationPose {
public:
    enum Bone {
        Pelvis,
        Spine,
        Head,
        UpperArmLeft,
        LowerArmLeft,
        UpperArmRight,
        LowerArmRight,
        UpperLegLeft,
        LowerLegLeft,
        UpperLegRight,
        LowerLegRight,
        BoneCount
    };
    std::array<Ref<Transform>, BoneCount> Bones;

    float TuckSpeed = 120.0f;     // "speed" at which the rider is fully tucked in
    float FootDownSpeed = 12.0f;  // below this (grounded) the left foot is fully down
    float FootUpSpeed = 25.0f;    // above this the foot stays on the peg
    float MaxLean = 14.0f;        // degrees of spine roll at full "right"
    float MaxTuck = 14.0f;        // degrees of spine pitch fully tucked
    float MaxWheelieLean = 20.0f;
    float BlendRate = 4.0f;  // weight change per second

    float LeanWeight() const { return lean; }
    float TuckWeight() const { return tuck; }
    float WheelieWeight() const { return wheelie; }
    float FootDownWeight() const { return footDown; }

    void Awake() override;
    void Evaluate(Animator& animator, float deltaTime) override;

private:
    void Put(Bone bone, Quaternion parentSpaceTurn);

    std::array<Vector3, BoneCount> bindPosition;
    std::array<Quaternion, BoneCount> bindRotation;
    float lean = 0.0f, tuck = 0.0f, wheelie = 0.0f, footDown = 0.0f;
};

}  // namespace engine
