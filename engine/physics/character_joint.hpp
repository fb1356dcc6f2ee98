#pragma once
// A ball joint with a cone of swing and a range of twist, for ragdoll limbs.
// Twist is about the joint's axis, swing 1 about swingAxis, swing 2 about
// the axis across both; limits in degrees.
#include "engine/physics/joint.hpp"

namespace engine {

class CharacterJoint : public Joint {
public:
    Vector3 swingAxis{0, 1, 0};  // this object's space
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;

    JointType Type() const override { return JointType::Character; }
};

}  // namespace engine
