#pragma once
// The motorbike's own physics and rider control, on the root object that
// carries its rigid body. Three seams: creation and the drivetrain (gearbox,
// engine speed and torque, nitro, engine sounds) in bike_control.cpp; the
// physics step (wheels, grip, suspension, dust, steering) in
// bike_control_physics.cpp; the per-frame rider control (input, lean,
// wheelie, crash check, world wrap) in bike_control_frame.cpp.
//
// Speed is the body's speed in m/s x 2.23694, so every speed threshold below
// is in those units. Angles are degrees.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/math/color.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;
class WheelCollider;
struct WheelHit;
}  // namespace engine

namespace sdk {
class SkidmarkEmitter;
}

namespace game {

class BikeAnimation;

class BikeControl : public engine::Component {
public:
    // One kind of ground, found by the tag of the collider a wheel touches.
    struct HitGround {
        std::string Tag = "street";
        bool Grounded = false;  // throws dust
        std::shared_ptr<engine::AudioClip> BrakeSound;
        std::shared_ptr<engine::AudioClip> GroundSound;
        engine::Color BrakeColor;
    };

    struct BikeSetting {
        std::vector<HitGround> HitGroundData;
        engine::Ref<engine::Transform> MainBody;   // pitched by the wheelie
        engine::Ref<engine::Transform> BikeSteer;  // the handlebar, may be absent
        float MaxWheelie = 0.4f;
        float SpeedWheelie = 30.0f;
        float SlipBrake = 3.0f;
        float Springs = 3500.0f;
        float Dampers = 4000.0f;
        float BikePower = 120.0f;
        float ShiftPower = 150.0f;
        float BrakePower = 8000.0f;
        engine::Vector3 ShiftCenter{0.0f, -0.6f, 0.0f};
        float MaxSteerAngle = 30.0f;
        float MaxTurn = 1.5f;
        float ShiftDownRPM = 1500.0f;
        float ShiftUpRPM = 4000.0f;
        float IdleRPM = 700.0f;
        float Stiffness = 1.0f;
        bool AutomaticGear = true;
        std::vector<float> Gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};  // index 0 is reverse
        float LimitBackwardSpeed = 60.0f;
        float LimitForwardSpeed = 220.0f;
    };

    struct ConnectWheel {
        engine::Ref<engine::Transform> WheelFront, WheelBack;  // the visible wheels, which spin
        engine::Ref<engine::Transform> AxleFront, AxleBack;    // move with the suspension
    };
    struct WheelSetting {
        float Radius = 0.3f;
        float Weight = 1000.0f;  // the wheel collider's mass
        float Distance = 0.2f;   // suspension travel; the axle's travel each way
    };
    struct BikeWheel {
        ConnectWheel Wheels;
        WheelSetting Setting;
    };

    struct WheelComponent {
        engine::Ref<engine::Transform> Wheel;
        engine::Ref<engine::Transform> Axle;
        engine::Ref<engine::WheelCollider> Collider;
        engine::Ref<sdk::SkidmarkEmitter> SelfSkidEmitter;  // the driven wheel only
        engine::Vector3 StartPos;
        float Rotation = 0.0f;
        float MaxSteer = 0.0f;
        bool Drive = false;
    };

    struct BikeParticle {
        engine::Prefab BrakeParticleTemplate;                                // per-wheel dust and tyre noise
        engine::Ref<engine::ParticleSystem> ShiftParticle1, ShiftParticle2;  // nitro exhausts
    };

    struct BikeSound {
        engine::Ref<engine::AudioSource> IdleEngine, LowEngine, HighEngine, LowCrash, Nitro, SwitchGear;
        engine::Ref<engine::AudioSource> StingerSiren, WailSiren, YelpSiren;
    };

    // Scene configuration.
    BikeWheel BikeWheels;
    BikeSound BikeSounds;
    BikeParticle BikeParticles;
    BikeSetting BikeSettings;

    std::array<engine::Ref<engine::GameObject>, 4> ActiveParticles;
    engine::Quaternion SteerRotation;
    bool Grounded = false;
    float MotorRotation = 0.0f;
    bool Crashed = false;
    float Steer = 0.0f;
    bool Braking = false;
    float Slip = 0.0f;
    bool Backwards = false;
    float Steer2 = 0.0f;
    float Acceleration = 0.0f;
    bool ShiftMotor = false;
    float CurTorque = 0.0f;
    float PowerShift = 0.0f;
    bool UsingNitro = false;
    float Speed = 0.0f;
    std::array<float, 21> EfficiencyTable{0.6f,  0.65f, 0.7f,  0.75f, 0.8f, 0.85f, 0.9f,
                                          1.0f,  1.0f,  0.95f, 0.8f,  0.7f, 0.6f,  0.5f,
                                          0.45f, 0.4f,  0.35f, 0.3f,  0.2f, 0.1f,  0.05f};
    float EfficiencyTableStep = 250.0f;
    float ShiftDelay = 0.0f;
    float Pitch = 0.0f;
    float PitchDelay = 0.0f;
    float ShiftTime = 0.0f;
    int CurrentGear = 0;
    bool NeutralGear = false;
    float MotorRPM = 0.0f;
    float WantedRPM = 0.0f;
    float WheelRotation = 0.0f;
    engine::Ref<engine::Rigidbody> SelfBody;
    float Wheelie = 0.0f;
    float BikeTiltControl = 0.0f;
    float ActiveBikeTiltControl = 0.0f;
    engine::Quaternion DeltaRotation1;
    engine::Ref<BikeAnimation> SelfBikeAnimation;
    bool BikeTouchingGround = false;
    float MapSize = 4496.0f;
    std::vector<WheelComponent> Wheels;
    float TimeOffGround = 0.0f;

    // One gear step each; called by the automatic gear rule.
    void ShiftUp();
    void ShiftDown();
    WheelComponent SetWheelComponent(engine::Transform* Wheel, engine::Transform* Axle, bool Drive,
                                     float MaxSteer);
    static float FixDegrees(float Input);

    // Drivetrain steps, called at fixed points of the physics step and the frame.
    void UpdateThrottleTarget();
    void NitroStep();
    void EngineTorqueStep(float drivenWheelSpeed);
    void AutomaticGearRule();
    void ReverseRule();
    void EngineSoundStep();

    // The offset SeamlessTeleport gets for a position, zero inside the world.
    static engine::Vector3 WrapOffset(engine::Vector3 position, float mapSize, bool& crossed);

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void WheelStep(int index, float& drivenSum, int& drivenCount);
    void SurfaceEffects(int index, WheelComponent& wheel, const engine::WheelHit& hit);
    void Steering();
    void WorldWrap();
    void RiderControl();
    bool EitherWheelColliderGrounded() const;
};

}  // namespace game
