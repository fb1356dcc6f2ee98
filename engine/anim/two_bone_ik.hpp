#pragma once
// Analytic inverse kinematics for a limb of two bones (upper arm and
// forearm, thigh and shin): bends the middle joint so the end reaches the
// goal's distance, keeping the limb's present bend plane (or the hint when
// the limb is straight), then swings the upper bone so the end lies on the
// goal. Out-of-reach goals are reached as far as the limb stretches.
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class Transform;

struct TwoBoneIK {
    // Moves `end` toward `goal` by `weight` (0 ... 1). `bendHint`: world direction the middle
    // joint should point to when the limb is straight.
    static void Solve(Transform& upper, Transform& lower, Transform& end, Vector3 goal, float weight,
                      Vector3 bendHint);
};

}  // namespace engine
