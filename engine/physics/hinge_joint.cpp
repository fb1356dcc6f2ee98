/*
 * Reads the hinge's current angle from Bullet in degrees, giving 0 while no constraint exists.
 */
#include "engine/physics/hinge_joint.hpp"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include "engine/math/mathf.hpp"
#include "engine/physics/internal/joint_state.hpp"

namespace engine {

float HingeJoint::angle() const {
    const JointState& s = JointAccess::State(*this);
    if (!s.constraint) return 0.0f;
    // The unchecked cast requires a hinge joint's constraint to be a btHingeConstraint.
    return static_cast<btHingeConstraint&>(*s.constraint).getHingeAngle() * Mathf::Rad2Deg;
}

}  // namespace engine
