#pragma once
// Lets the bodies turn about one axis (the joint's axis through its anchor),
// optionally between two angles.
#include "engine/physics/joint.hpp"

namespace engine {

struct JointLimits {
    float min = 0.0f;  // degrees
    float max = 0.0f;
};

class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;

    // Degrees this body has turned about the axis relative to the connected one since the joint was made.
    float angle() const;

    JointType Type() const override { return JointType::Hinge; }
};

}  // namespace engine
