#pragma once
// A wheel on a ray along the suspension: spring and damper carry the body,
// tyre friction follows two slip curves scaled by the tyre load. Forces act
// on the Rigidbody of the parent hierarchy during each physics step.
#include "engine/core/object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

struct JointSpring {
    float spring = 35000.0f;      // N/m
    float damper = 4500.0f;       // N*s/m
    float targetPosition = 0.5f;  // rest point along the travel: 0 full extension, 1 full compression
};

// Force coefficient (times tyre load) against slip: rises to the extremum, eases to the asymptote, flat
// beyond.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;  // multiplies both values

    // The curve's coefficient at |slip|, stiffness not applied.
    float Evaluate(float slip) const;
};

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0.0f;         // suspension force, N
    float forwardSlip = 0.0f;   // negative when spinning up, positive when braking
    float sidewaysSlip = 0.0f;  // radians, positive while sliding right
    Ref<Collider> collider;     // what the ray hit; tests false once that collider is destroyed
};

class WheelCollider : public Collider {
public:
    WheelCollider() : Collider(ColliderType::Wheel) {}

    float mass = 20.0f;
    float radius = 0.5f;
    float wheelDampingRate = 0.25f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0.0f;
    Vector3 center;  // wheel centre at full compression, in the object's space
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;  // N*m, signed
    float brakeTorque = 0.0f;  // N*m, >= 0
    float steerAngle = 0.0f;   // degrees about the object's Y, positive turns right
    // Layers the suspension ray may hit, within the wheel layer's row of the collision matrix. The ray
    // never hits the vehicle itself: any body at or under the wheel's body.
    int layerMask = ~0;

    float rpm() const { return spin * 60.0f / (2.0f * Mathf::PI); }
    bool isGrounded() const { return grounded; }
    float sprungMass() const { return sprung; }
    // The contact of the last wheel update; false in the air or when disabled.
    bool GetGroundHit(WheelHit& hit) const;
    // The visual wheel: centre on the suspension, steered and spun.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    void OnDisable() override;

private:
    friend class WheelVehicle;  // the per-body solver that updates wheels each step
    float spin = 0.0f;          // rad/s
    float spinAngle = 0.0f;     // degrees
    float sprung = 0.0f;
    float jounce = 0.0f;
    bool grounded = false;
    bool posed = false;  // visualCenter holds a wheel update
    WheelHit lastHit;
    Vector3 visualCenter;
};

}  // namespace engine
