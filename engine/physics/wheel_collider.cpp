/*
 * Evaluates tyre friction curves and reports a wheel's contact and visual pose from values that
 * WheelVehicle, a friend class, keeps on the component. The getters use those values only while
 * the wheel is enabled, and disabling resets the wheel.
 */
#include "engine/physics/wheel_collider.hpp"

#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/wheel_vehicle.hpp"

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
    float x = std::fabs(slip);
    // NaN fails the comparisons below and could otherwise run through the blend into the forces.
    if (std::isnan(x)) return 0.0f;
    if (x <= extremumSlip) {
        if (extremumSlip <= 0.0f) return extremumValue;
        // A parabola that levels off at the extremum: half the extremum slip already gives 0.5 *
        // 1.5 = 0.75 of the peak.
        float t = x / extremumSlip;
        return extremumValue * t * (2.0f - t);
    }
    // The second test also keeps the division below from having a zero or negative divisor.
    if (x >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
    // Smoothstep, flat at both ends so the pieces join without a kink. With the default curve,
    // slip 0.6 gives t 0.5 and the value 0.75.
    float t = (x - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded || !isActiveAndEnabled()) return false;
    hit = lastHit;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    bool updated = posed && isActiveAndEnabled();
    // Before the first update, or when disabled, the wheel is placed at full extension: the
    // compressed centre lowered by the whole travel.
    position = updated ? visualCenter : t->TransformPoint(center) - t->up() * suspensionDistance;
    // Applied right to left: spin about the axle, then steer, then the object's rotation, so the
    // axle turns with the steering.
    rotation = t->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
               Quaternion::AngleAxis(spinAngle, Vector3::right());
}

void WheelCollider::OnDisable() {
    Collider::OnDisable();
    WheelVehicle::ResetWheel(*this);
}

}  // namespace engine
