#pragma once
// Drives a skeleton: float and bool parameters that a pose reads, and an
// inverse-kinematics pass with position and rotation goals for both hands
// and both feet. Once per frame, before the other after-update work, the
// pose is evaluated from the parameters, every component on this object (and
// the IK receiver) hears OnAnimatorIK(0) to set its goals, and then each
// limb with a weight is bent onto its goal. Goals not set in a pass are the
// animated pose's own. A disabled animator does nothing,
// so the bones stay where physics or code put them.
#include <array>
#include <string>
#include <unordered_map>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class Animator;
class Transform;

enum class AvatarIKGoal : int { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// What poses the bones from the animator's parameters each frame.
class AnimationPose : public Component {
public:
    virtual void Evaluate(Animator& animator, float deltaTime) = 0;
};

class Animator : public Component {
public:
    // The three joints of a limb, from its root to its end, and the way its middle joint bends.
    struct Limb {
        Ref<Transform> Upper, Lower, End;
        Vector3 BendHint{0, 0, 1};  // in the Upper bone's parent space
    };

    std::array<Limb, 4> Limbs;  // indexed by AvatarIKGoal
    Ref<AnimationPose> Pose;    // found on this object when not set
    Ref<Component> IKReceiver;  // hears OnAnimatorIK as well as this object's components

    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { bools[name] = value; }
    bool GetBool(const std::string& name) const;

    void SetIKPosition(AvatarIKGoal goal, Vector3 position) { Goal(goal).position = position; }
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation) { Goal(goal).rotation = rotation; }
    void SetIKPositionWeight(AvatarIKGoal goal, float weight) { Goal(goal).positionWeight = weight; }
    void SetIKRotationWeight(AvatarIKGoal goal, float weight) { Goal(goal).rotationWeight = weight; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }

    void Awake() override;
    int ExecutionOrder() const override { return -500; }
    void LateUpdate() override;
    // One evaluation: the pose, the goals asked for, the limbs bent.
    void Animate(float deltaTime);

private:
    struct IKGoal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    IKGoal& Goal(AvatarIKGoal g) { return goals[static_cast<std::size_t>(g)]; }
    const IKGoal& Goal(AvatarIKGoal g) const { return goals[static_cast<std::size_t>(g)]; }

    std::unordered_map<std::string, float> floats;
    std::unordered_map<std::string, bool> bools;
    std::array<IKGoal, 4> goals;
};

}  // namespace engine
