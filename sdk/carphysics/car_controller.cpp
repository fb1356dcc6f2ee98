/*
 * Turns four clamped inputs into wheel torques, brake torques and steering angles in each physics
 * step. A step first settles the gear and the traction factor, then moves the engine speed toward
 * the driven wheels' speed, reads the torque curve there and shares the result among the driven
 * wheels. Brakes and side grip are set per wheel, and air drag is applied to the body last. The
 * wheel meshes are posed separately in LateUpdate.
 */
#include "sdk/carphysics/car_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"

namespace sdk {

using engine::Mathf;
using engine::Vector3;

void CarController::SetInputs(float steerValue, float throttleValue, float brakeValue, float handbrakeValue) {
    steer = Mathf::Clamp(steerValue, -1.0f, 1.0f);
    throttle = Mathf::Clamp(throttleValue, -1.0f, 1.0f);
    brake = Mathf::Clamp01(brakeValue);
    handbrake = Mathf::Clamp01(handbrakeValue);
}

float CarController::ForwardSpeed() const {
    if (!body) return 0.0f;
    return Vector3::Dot(body->velocity(), transform()->forward());
}

void CarController::Awake() {
    body = gameObject()->GetComponent<engine::Rigidbody>();
    // Remembers the grip as set up, because the handbrake rewrites the rear wheels' stiffness in
    // every step.
    for (int i = 0; i < 4; ++i)
        if (Wheels[i]) baseSideStiffness[i] = Wheels[i]->sidewaysFriction.stiffness;
    engineRpm = IdleRpm;
}

bool CarController::Driven(int wheel) const {
    switch (DriveWheels) {
        case Drive::Front:
            return wheel == FrontLeft || wheel == FrontRight;
        case Drive::Rear:
            return wheel == RearLeft || wheel == RearRight;
        case Drive::All:
            return true;
    }
    return false;
}

float CarController::Ratio() const {
    if (gear == ReverseGear) return ReverseRatio;
    // Without forward gears the ratio is 1; otherwise the clamp keeps the lookup inside the list.
    if (GearRatios.empty()) return 1.0f;
    const int index = std::clamp(gear, 1, static_cast<int>(GearRatios.size())) - 1;
    return GearRatios[static_cast<std::size_t>(index)];
}

float CarController::DrivenWheelRpm() const {
    float sum = 0.0f;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (!Wheels[i] || !Driven(i)) continue;
        sum += Wheels[i]->rpm();
        ++count;
    }
    return count ? sum / static_cast<float>(count) : 0.0f;
}

float CarController::RoadRpm() const {
    const engine::WheelCollider* wheel = Wheels[RearLeft] ? Wheels[RearLeft].get() : Wheels[FrontLeft].get();
    const float radius = wheel ? wheel->radius : 0.3f;
    // Metres per second become wheel turns per minute, then engine speed. At 20 m/s with a 0.3 m
    // radius, the wheel turns at about 637 rpm; second gear makes that 637 * 2.1 * 3.9, about 5200
    // rpm.
    return std::fabs(ForwardSpeed()) / (2.0f * Mathf::PI * radius) * 60.0f * Ratio() * FinalDrive;
}

void CarController::UpdateTraction(float h) {
    bool spinning = false;
    for (int i = 0; i < 4; ++i) {
        engine::WheelHit hit;
        // Negative forward slip is the wheel spinning under drive. Below 3 m/s the factor is not
        // lowered, so pulling away keeps its torque.
        if (TractionSlip > 0.0f && Wheels[i] && Driven(i) && Wheels[i]->GetGroundHit(hit) &&
            hit.forwardSlip < -TractionSlip && std::fabs(ForwardSpeed()) > 3.0f)
            spinning = true;
    }
    // One spinning wheel eases the drive of them all, down to half at a rate of 3 per second: 0.06
    // in a 0.02 s step. It recovers at the same rate.
    traction = spinning ? std::max(0.5f, traction - h * 3.0f) : std::min(1.0f, traction + h * 3.0f);
}

void CarController::Shift(float h) {
    const float forward = ForwardSpeed();
    // A negative throttle selects reverse only below 1 m/s forward; above that the forward gears
    // stay in use.
    if (throttle < 0.0f && forward < 1.0f) gear = ReverseGear;
    if (throttle > 0.0f && gear == ReverseGear) gear = 1;
    if (gear == ReverseGear) return;
    shiftTimer = std::max(0.0f, shiftTimer - h);
    if (shiftTimer > 0.0f) return;
    const float rpm = RoadRpm();
    const int top = static_cast<int>(GearRatios.size());
    // The two thresholds must lie far enough apart that a shift does not trigger its opposite.
    // With the defaults, leaving second at 5600 rpm lands third at about 3870, well above the 2400
    // that shifts down.
    if (rpm > UpshiftRpm && gear < top) {
        ++gear;
        shiftTimer = ShiftTime;
    } else if (rpm < DownshiftRpm && gear > 1) {
        --gear;
        shiftTimer = ShiftTime * 0.5f;
    }
}

void CarController::FixedUpdate() {
    if (!body) return;
    const float h = engine::Time::deltaTime();
    const float forward = ForwardSpeed();
    // Both run first, since the gear, the shift pause and the traction factor feed the torque
    // below.
    Shift(h);
    UpdateTraction(h);

    const float gearing = Ratio() * FinalDrive;
    const float shaftRpm = std::fabs(DrivenWheelRpm()) * gearing;
    const float target = Mathf::Clamp(shaftRpm, IdleRpm, MaxRpm);
    // Closes part of the gap per step, 30% at 0.02 s; the cap at 1 prevents overshoot on long
    // steps.
    engineRpm += (target - engineRpm) * std::min(1.0f, h * 15.0f);

    float drive = 0.0f;
    const float available = EngineTorque.Evaluate(engineRpm) * traction;
    if (gear >= 1 && throttle > 0.0f && shiftTimer <= 0.0f) drive = available * throttle;
    // Reverse drives only from (nearly) standing: above that a reverse input is the brake's business.
    if (gear == ReverseGear && throttle < 0.0f && forward < 1.0f) drive = available * throttle;
    // The limiter looks at the unsmoothed shaft speed, because engineRpm lags behind and its
    // target is clamped to MaxRpm.
    if (shaftRpm >= MaxRpm || std::fabs(forward) >= MaxSpeed * TopSpeedFactor) drive = 0.0f;

    int drivenCount = 0;
    for (int i = 0; i < 4; ++i) drivenCount += (Wheels[i] && Driven(i)) ? 1 : 0;
    // Gearing multiplies the torque before it is split: 250 N*m in first gear with two driven
    // wheels gives 250 * 13.65 / 2, about 1706 N*m each.
    wheelTorque = drivenCount ? drive * gearing / static_cast<float>(drivenCount) : 0.0f;

    // At the default 20 m/s fade speed the 34 degree lock becomes 17, and at 40 m/s about 11.
    const float steerAngle = steer * MaxSteerAngle / (1.0f + std::fabs(forward) / SteerFadeSpeed);
    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider* wheel = Wheels[i].get();
        if (!wheel) continue;
        const bool front = i == FrontLeft || i == FrontRight;
        wheel->steerAngle = front ? steerAngle : 0.0f;
        wheel->motorTorque = Driven(i) ? wheelTorque : 0.0f;
        engine::WheelHit hit;
        const bool locking = AntiLockSlip > 0.0f && std::fabs(forward) > 2.0f && wheel->GetGroundHit(hit) &&
                             std::fabs(hit.forwardSlip) > AntiLockSlip;
        // The brake is eased off at 8 per second, down to a fifth, and returns at half that rate,
        // separately for each wheel.
        antiLock[i] =
            locking ? std::max(0.2f, antiLock[i] - h * 8.0f) : std::min(1.0f, antiLock[i] + h * 4.0f);
        float brakeTorque = brake * antiLock[i] * (front ? FrontBrakeTorque : RearBrakeTorque);
        if (!front) {
            // The larger torque wins rather than the sum, and the handbrake part skips the
            // anti-lock factor so it can still lock the rear.
            brakeTorque = std::max(brakeTorque, handbrake * HandbrakeTorque);
            // Computed from the remembered value, so the loss does not build up over steps; a full
            // handbrake halves the side grip.
            wheel->sidewaysFriction.stiffness = baseSideStiffness[i] * (1.0f - 0.5f * handbrake);
        }
        wheel->brakeTorque = brakeTorque;
    }

    const Vector3 v = body->velocity();
    // Drag opposes the velocity and grows with its square: 30 m/s gives 0.9 * 900 = 810 N.
    body->AddForce(v * (-v.magnitude() * AirDrag));
}

void CarController::LateUpdate() {
    for (int i = 0; i < 4; ++i) {
        if (!Wheels[i] || !WheelVisuals[i]) continue;
        Vector3 position;
        engine::Quaternion rotation;
        Wheels[i]->GetWorldPose(position, rotation);
        WheelVisuals[i]->SetPositionAndRotation(position, rotation);
    }
}

}  // namespace sdk
