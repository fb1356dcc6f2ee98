#pragma once
// Holds the two bodies in the pose they had when the joint was made.
#include "engine/physics/joint.hpp"

namespace engine {

class FixedJoint : public Joint {
public:
    JointType Type() const override { return JointType::Fixed; }
};

}  // namespace engine
