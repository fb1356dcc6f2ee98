#pragma once
// Engine-side state of a Joint: its Bullet constraint, the frames it was made
// with and the force feedback of the last step. Private to engine/physics.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include <cstddef>
#include <memory>

#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"
#include "engine/physics/joint.hpp"

namespace engine {

class PhysicsWorld;
class Rigidbody;

struct JointState {
    PhysicsWorld* world = nullptr;
    bool registered = false;
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    // The bodies and settings the constraint was built for.
    Rigidbody* own = nullptr;
    Rigidbody* other = nullptr;
    std::size_t builtKey = 0;
    bool built = false;
    // Joint frames relative to each object's pose (position unscaled); the other's is in world space
    // without a connected body.
    Vector3 ownPosition, otherPosition;
    Quaternion ownRotation, otherRotation;
    std::size_t framesKey = 0;
    bool framesMade = false;
    Vector3 force, torque;
    bool broken = false;
};

// The joint's private side, for the world.
struct JointAccess {
    static JointState& State(Joint& j) { return *j.state; }
    static const JointState& State(const Joint& j) { return *j.state; }
};

}  // namespace engine
