#pragma once
// A car on four wheel colliders: an engine with a torque curve, an automatic
// gearbox with reverse, speed-sensitive steering, brakes split front and
// rear, a handbrake that locks the rear and loosens its side grip, and air
// drag. It reads its four inputs (written once per frame by an input
// component) in every physics step and poses the visible wheels each frame.
#include <array>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "sdk/carphysics/torque_curve.hpp"

namespace engine {
class Rigidbody;
class Transform;
class WheelCollider;
}  // namespace engine

namespace sdk {

class CarController : public engine::Component {
public:
    enum WheelIndex { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };
    enum class Drive { Front, Rear, All };
    static constexpr int ReverseGear = -1;

    // Wheel colliders and the meshes posed from them, in WheelIndex order; the fronts steer.
    std::array<engine::Ref<engine::WheelCollider>, 4> Wheels;
    std::array<engine::Ref<engine::Transform>, 4> WheelVisuals;

    Drive DriveWheels = Drive::Rear;
    TorqueCurve EngineTorque{{{800.0f, 150.0f}, {2500.0f, 230.0f}, {4500.0f, 250.0f}, {6500.0f, 190.0f}}};
    float IdleRpm = 850.0f;
    float MaxRpm = 6500.0f;  // the limiter cuts the drive here
    std::vector<float> GearRatios{3.5f, 2.1f, 1.45f, 1.1f, 0.88f};
    float ReverseRatio = 3.3f;
    float FinalDrive = 3.9f;
    float UpshiftRpm = 5600.0f;
    float DownshiftRpm = 2400.0f;
    float ShiftTime = 0.25f;  // s without drive while a gear changes

    float MaxSteerAngle = 34.0f;       // degrees at rest
    float SteerFadeSpeed = 20.0f;      // m/s at which the lock has halved
    float FrontBrakeTorque = 1600.0f;  // N*m per wheel at full brake
    float RearBrakeTorque = 900.0f;
    float HandbrakeTorque = 3000.0f;  // N*m per rear wheel at full handbrake
    float AirDrag = 0.9f;             // N per (m/s)^2
    float MaxSpeed = 55.0f;           // m/s where the drive is cut
    float TopSpeedFactor = 1.0f;      // damage lowers it
    // Eases the drive off while a driven wheel spins past this forward slip (0: off).
    float TractionSlip = 0.25f;
    // Eases a wheel's brake off while it slides past this forward slip (0: off); not the handbrake.
    float AntiLockSlip = 0.3f;

    // Written once per frame by the input component; clamped to their ranges.
    void SetInputs(float steer, float throttle, float brake, float handbrake);
    float SteerInput() const { return steer; }
    float ThrottleInput() const { return throttle; }
    float BrakeInput() const { return brake; }
    float HandbrakeInput() const { return handbrake; }

    // Speed along the car's forward axis, m/s; negative while reversing.
    float ForwardSpeed() const;
    float EngineRpm() const { return engineRpm; }
    // ReverseGear, or 1 ... GearRatios.size().
    int CurrentGear() const { return gear; }
    // Drive torque of one driven wheel in the last step, N*m (negative in reverse).
    float WheelDriveTorque() const { return wheelTorque; }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    bool Driven(int wheel) const;
    float Ratio() const;
    float DrivenWheelRpm() const;
    // Engine speed the road speed gives in the present gear: shifting follows it, not wheel spin.
    float RoadRpm() const;
    void UpdateTraction(float h);
    void Shift(float h);

    engine::Ref<engine::Rigidbody> body;
    std::array<float, 4> baseSideStiffness{1.0f, 1.0f, 1.0f, 1.0f};
    float steer = 0.0f, throttle = 0.0f, brake = 0.0f, handbrake = 0.0f;
    float engineRpm = 850.0f;
    float shiftTimer = 0.0f;
    float wheelTorque = 0.0f;
    float traction = 1.0f;
    std::array<float, 4> antiLock{1.0f, 1.0f, 1.0f, 1.0f};
    int gear = 1;
};

}  // namespace sdk
