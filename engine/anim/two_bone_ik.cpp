#include "engine/anim/two_bone_ik.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

namespace {
// Rotates a transform by `delta` about world axes.
void RotateWorld(Transform& t, Quaternion delta) {
    t.SetRotation(delta * t.rotation());
}
}  // namespace

void TwoBoneIK::Solve(Transform& upper, Transform& lower, Transform& end, Vector3 goal, float weight,
                      Vector3 bendHint) {
    weight = Mathf::Clamp01(weight);
    if (weight <= 0.0f) return;
    const Vector3 a = upper.position();
    const Vector3 b = lower.position();
    const Vector3 c = end.position();
    const Vector3 target = Vector3::Lerp(c, goal, weight);
    const float lab = (b - a).magnitude();
    const float lcb = (c - b).magnitude();
    if (lab < 1e-5f || lcb < 1e-5f) return;
    const float reach = std::clamp((target - a).magnitude(), std::fabs(lab - lcb) + 1e-4f, lab + lcb - 1e-4f);

    // The bend plane: the limb's own, or the hint's when the limb is (nearly) straight.
    Vector3 axis = Vector3::Cross(b - a, c - b);
    if (axis.magnitude() < 1e-6f) axis = Vector3::Cross(b - a, bendHint);
    if (axis.magnitude() < 1e-6f) return;
    axis = axis.normalized();

    // Interior angle at the middle joint now and wanted (law of cosines).
    const auto interior = [](float x, float y, float z) {
        return std::acos(std::clamp((x * x + y * y - z * z) / (2.0f * x * y), -1.0f, 1.0f));
    };
    const float now = interior(lab, lcb, (c - a).magnitude());
    const float wanted = interior(lab, lcb, reach);
    RotateWorld(lower, Quaternion::AngleAxis((now - wanted) * Mathf::Rad2Deg, axis));

    // Swing the whole limb so the end lies along the target.
    const Vector3 endNow = end.position() - a;
    const Vector3 toTarget = target - a;
    if (endNow.magnitude() > 1e-6f && toTarget.magnitude() > 1e-6f)
        RotateWorld(upper, Quaternion::FromToRotation(endNow, toTarget));
}

}  // namespace engine
