/*
 * Builds the two wheel colliders at creation and supplies the drivetrain steps that the physics
 * step and the frame call. The steps pass data through shared fields: the throttle target limits
 * wheel speed, the nitro step picks the torque, and the torque step turns both into wheel torque
 * and a new MotorRPM. Gear choice and engine sound then read that MotorRPM. The nitro step has to
 * run before the torque step for its choice to count in the same pass, and the gear rule before
 * the reverse rule.
 */
#include "game/vehicles/bike_control.hpp"

#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "game/vehicles/bike_game_state.hpp"
#include "sdk/skidmarks/skidmark_emitter.hpp"

namespace game {

using engine::Debug;
using engine::Mathf;
using engine::Time;
using engine::Transform;
using engine::Vector3;

namespace {

// Volume steps of the engine and nitro sounds: silent while the game is paused.
void BlendVolume(engine::AudioSource* source, float target, float factor) {
    if (!source) return;
    // Moves by a fraction of the remaining gap: from 0.2 towards 1 with factor 0.1 gives 0.28. A
    // pause cuts to 0 at once, so the sound fades in again afterwards.
    source->volume = BikeGameState::IsPaused() ? 0.0f : Mathf::Lerp(source->volume, target, factor);
}

}  // namespace

// Brings an angle into the range above -180 up to 180, so that a lean has a sign: 270 becomes -90,
// -190 becomes 170, and 180 stays as it is.
float BikeControl::FixDegrees(float Input) {
    while (Input < 0.0f) Input += 360.0f;
    while (Input > 360.0f) Input -= 360.0f;
    if (Input > 180.0f) Input -= 360.0f;
    return Input;
}

void BikeControl::Awake() {
    // A manual box starts in neutral; an automatic one starts engaged in gear 0 and relies on
    // AutomaticGearRule to leave it.
    NeutralGear = !BikeSettings.AutomaticGear;
    SelfBody = GetComponent<engine::Rigidbody>();
    if (!SelfBody) Debug::LogError("BikeControl on '" + name() + "' has no rigid body");
    // The handlebar's rest pose; RiderControl applies the steering angle on top of it each time
    // instead of adding up turns.
    if (BikeSettings.BikeSteer) SteerRotation = BikeSettings.BikeSteer->localRotation();
    const ConnectWheel& c = BikeWheels.Wheels;
    if (!c.WheelFront || !c.WheelBack || !c.AxleFront || !c.AxleBack) {
        Debug::LogError("BikeControl on '" + name() + "' is missing a wheel or an axle");
        return;
    }
    Wheels.clear();
    // The front wheel must stay at index 0, where RiderControl reads the handlebar's steering
    // angle.
    Wheels.push_back(
        SetWheelComponent(c.WheelFront.get(), c.AxleFront.get(), false, BikeSettings.MaxSteerAngle));
    Wheels.push_back(SetWheelComponent(c.WheelBack.get(), c.AxleBack.get(), true, 0.0f));
    const WheelSetting& s = BikeWheels.Setting;
    for (WheelComponent& w : Wheels) {
        Transform* t = w.Collider->transform();
        Vector3 p = t->localPosition();
        // Puts both colliders on the centre line; a sideways offset would let wheel forces turn
        // the motorbike.
        t->SetLocalPosition({0.0f, p.y, p.z});
        engine::WheelCollider& col = *w.Collider;
        col.suspensionDistance = s.Distance;
        col.suspensionSpring.spring = BikeSettings.Springs;
        col.suspensionSpring.damper = BikeSettings.Dampers;
        col.radius = s.Radius;
        col.mass = s.Weight;
        // Grip peaks at the extremum slip and falls towards the asymptote. The sideways peak comes
        // at half the forward slip, so the tyre lets go sideways sooner.
        col.forwardFriction.extremumSlip = 0.4f;
        col.forwardFriction.asymptoteSlip = 0.8f;
        col.forwardFriction.asymptoteValue = 0.5f;
        col.forwardFriction.stiffness = BikeSettings.Stiffness;
        col.sidewaysFriction.extremumSlip = 0.2f;
        col.sidewaysFriction.asymptoteSlip = 0.5f;
        col.sidewaysFriction.asymptoteValue = 0.75f;
        col.sidewaysFriction.stiffness = BikeSettings.Stiffness;
    }
}

BikeControl::WheelComponent BikeControl::SetWheelComponent(Transform* Wheel, Transform* Axle, bool Drive,
                                                           float MaxSteer) {
    // The collider gets its own object under the root, so spinning the visible wheel does not turn
    // it. It takes the wheel's position but the motorbike's rotation.
    engine::GameObject* go = gameObject()->scene()->CreateGameObject(Wheel->gameObject()->name, transform());
    go->layer = gameObject()->layer;
    go->transform()->SetPosition(Wheel->position());
    go->transform()->SetRotation(transform()->rotation());
    WheelComponent w;
    w.Collider = go->AddComponent<engine::WheelCollider>();
    if (Drive) w.SelfSkidEmitter = go->AddComponent<sdk::SkidmarkEmitter>();
    w.Wheel = Wheel;
    w.Axle = Axle;
    w.Drive = Drive;
    w.MaxSteer = MaxSteer;
    // Must be read before the suspension moves the axle, as it records the rest position.
    w.StartPos = Axle->localPosition();
    return w;
}

void BikeControl::ShiftUp() {
    const int last = static_cast<int>(BikeSettings.Gears.size()) - 1;
    if (Time::timeSinceLevelLoad() < ShiftDelay || CurrentGear >= last) return;
    if (BikeSounds.SwitchGear) BikeSounds.SwitchGear->Play();
    // By hand the order is reverse, neutral, first, with neutral kept as gear 0 plus the flag.
    // From reverse this only sets the flag; from neutral it clears it and selects gear 1.
    if (BikeSettings.AutomaticGear || CurrentGear != 0) {
        ++CurrentGear;
    } else {
        if (NeutralGear) CurrentGear = 1;
        NeutralGear = !NeutralGear;
    }
    // ShiftDelay blocks shifts in both directions, for 1 s here but only 0.1 s after a downshift.
    // ShiftTime holds back the high engine sound until EngineSoundStep has run it down.
    ShiftDelay = Time::timeSinceLevelLoad() + 1.0f;
    ShiftTime = 1.0f;
}

void BikeControl::ShiftDown() {
    if (Time::timeSinceLevelLoad() < ShiftDelay || (CurrentGear <= 0 && !NeutralGear)) return;
    if (BikeSounds.SwitchGear) BikeSounds.SwitchGear->Play();
    if (BikeSettings.AutomaticGear) {
        --CurrentGear;
    } else if (CurrentGear == 0) {
        NeutralGear = false;
    } else if (CurrentGear == 1) {
        if (!NeutralGear) CurrentGear = 0;
        NeutralGear = true;
    } else {
        --CurrentGear;
    }
    ShiftTime = 2.0f;
    ShiftDelay = Time::timeSinceLevelLoad() + 0.1f;
}

void BikeControl::AutomaticGearRule() {
    if (!BikeSettings.AutomaticGear) return;
    // The first matching branch wins, so gear 0 under throttle is left only below a speed of 5,
    // whatever MotorRPM says.
    if (CurrentGear == 0 && Acceleration > 0.0f) {
        if (Speed < 5.0f) ShiftUp();
    } else if (CurrentGear == 1 && Acceleration < 0.0f) {
        if (Speed < 1.0f) ShiftDown();
    } else if (MotorRPM > BikeSettings.ShiftUpRPM && Acceleration > 0.0f && Speed > 10.0f && !Braking) {
        ShiftUp();
    } else if (CurrentGear >= 2 && MotorRPM < BikeSettings.ShiftDownRPM) {
        ShiftDown();
    }
}

void BikeControl::ReverseRule() {
    if (Speed < 1.0f) Backwards = true;
    if (CurrentGear != 0) {
        Backwards = false;
    } else if (Backwards && !BikeSettings.Gears.empty() && Speed < -10.0f * BikeSettings.Gears[0]) {
        Acceleration = -Acceleration;
    }
}

void BikeControl::UpdateThrottleTarget() {
    // Closes a tenth of the gap per call: full throttle from 0 gives 550, then 1045, approaching
    // 5500.
    WantedRPM = Acceleration * 5500.0f * 0.1f + WantedRPM * 0.9f;
}

void BikeControl::NitroStep() {
    const float dt = Time::deltaTime();
    engine::AudioSource* nitro = BikeSounds.Nitro.get();
    engine::ParticleSystem* exhausts[2] = {BikeParticles.ShiftParticle1.get(),
                                           BikeParticles.ShiftParticle2.get()};
    // PowerShift is the charge, from 0 to 100. It drains at 10 per second and refills at 5, and
    // once empty it must pass 20, about 4 s, before ShiftMotor allows nitro again.
    if (UsingNitro && CurrentGear >= 2 && Speed > 50.0f && ShiftMotor) {
        if (PowerShift == 0.0f) ShiftMotor = false;
        PowerShift = Mathf::MoveTowards(PowerShift, 0.0f, dt * 10.0f);
        if (nitro) {
            BlendVolume(nitro, 1.0f, dt * 10.0f);
            if (!nitro->isPlaying()) nitro->Play();
        }
        CurTorque = PowerShift > 0.0f ? BikeSettings.ShiftPower : BikeSettings.BikePower;
        for (engine::ParticleSystem* p : exhausts)
            if (p)
                p->emissionRate =
                    Mathf::MoveTowards(p->emissionRate, PowerShift > 0.0f ? 50.0f : 0.0f, dt * 10.0f);
        return;
    }
    UsingNitro = false;
    if (PowerShift > 20.0f) ShiftMotor = true;
    if (nitro) {
        nitro->volume = BikeGameState::IsPaused() ? 0.0f : Mathf::MoveTowards(nitro->volume, 0.0f, dt * 2.0f);
        // MoveTowards lands exactly on its target, so the comparison with 0 holds.
        if (nitro->volume == 0.0f && nitro->isPlaying()) nitro->Stop();
    }
    PowerShift = Mathf::MoveTowards(PowerShift, 100.0f, dt * 5.0f);
    CurTorque = BikeSettings.BikePower;
    if (exhausts[0] && exhausts[0]->emissionRate > 0.0f)
        for (engine::ParticleSystem* p : exhausts)
            if (p) p->emissionRate = Mathf::MoveTowards(p->emissionRate, 0.0f, dt * 10.0f);
}

void BikeControl::EngineTorqueStep(float drivenWheelSpeed) {
    const std::vector<float>& gears = BikeSettings.Gears;
    if (CurrentGear < 0 || CurrentGear >= static_cast<int>(gears.size())) {
        Debug::LogError("BikeControl: gear " + std::to_string(CurrentGear) + " is not in the gear table");
        return;
    }
    const float ratio = gears[static_cast<std::size_t>(CurrentGear)];
    // Follows wheel speed times ratio by 5% per call: at 4000 with a target of 4500 it becomes
    // 4025. Above 5500 it falls back to 5200, so the revs bounce at the top.
    MotorRPM = MotorRPM * 0.95f + std::fabs(drivenWheelSpeed * ratio) * 0.05f;
    if (MotorRPM > 5500.0f) MotorRPM = 5200.0f;
    // Rounds to the nearest of 21 entries: 1900 / 250 is 7.6, so entry 8. The clamp is needed
    // because 5500 would give 22.
    int band = Mathf::Clamp(Mathf::RoundToInt(MotorRPM / EfficiencyTableStep), 0, 20);
    float driveTorque = CurTorque * ratio * EfficiencyTable[static_cast<std::size_t>(band)];
    for (WheelComponent& w : Wheels) {
        if (!w.Drive || !w.Collider) continue;
        engine::WheelCollider& col = *w.Collider;
        if (std::fabs(col.rpm()) > std::fabs(WantedRPM)) {
            col.motorTorque = 0.0f;
        } else if (Braking || Acceleration == 0.0f || NeutralGear) {
            col.motorTorque = 0.0f;
        } else if ((Speed < BikeSettings.LimitForwardSpeed && CurrentGear > 0) ||
                   (Speed < BikeSettings.LimitBackwardSpeed && CurrentGear == 0)) {
            // Torque builds up over calls: a steady 1080 gives 1080, then 2052, tending to ten
            // times the input. Setting it to 0 in the other branches restarts the build-up.
            // Reverse pushes backwards through its negative ratio.
            col.motorTorque = driveTorque + 0.9f * col.motorTorque;
        } else {
            col.motorTorque = 0.0f;
            col.brakeTorque = 2000.0f;
        }
    }
}

void BikeControl::EngineSoundStep() {
    const float dt = Time::deltaTime();
    const BikeSetting& s = BikeSettings;
    // With the defaults, 700 gives 1.2 and 4000 gives 2.2; at about 40 and below the clamp yields
    // exactly 1, which the next test relies on. ShiftUpRPM must differ from IdleRPM.
    Pitch = Mathf::Clamp((MotorRPM - s.IdleRPM) / (s.ShiftUpRPM - s.IdleRPM) + 1.2f, 1.0f, 10.0f);
    ShiftTime = Mathf::MoveTowards(ShiftTime, 0.0f, dt);
    engine::AudioSource* idle = BikeSounds.IdleEngine.get();
    engine::AudioSource* low = BikeSounds.LowEngine.get();
    engine::AudioSource* high = BikeSounds.HighEngine.get();
    if (Pitch == 1.0f || CurrentGear == 0) {
        BlendVolume(idle, 1.0f, dt * 5.0f);
        BlendVolume(low, 0.5f, dt * 5.0f);
        BlendVolume(high, 0.0f, dt * 5.0f);
        return;
    }
    BlendVolume(idle, 1.8f - Pitch, dt * 5.0f);
    if ((Pitch > PitchDelay || Acceleration > 0.0f) && ShiftTime == 0.0f) {
        BlendVolume(low, 0.0f, dt * 10.0f);
        BlendVolume(high, 1.0f, dt * 10.0f);
    } else {
        BlendVolume(low, 1.0f, dt * 10.0f);
        BlendVolume(high, 0.0f, dt * 10.0f);
    }
    if (high) high->pitch = Pitch;
    if (low) low->pitch = Pitch;
    // Saved after the comparison above, so the next call can tell rising revs from falling ones.
    PitchDelay = Pitch;
}

// Plays a sound only; whether the rider comes off is decided in BikeAnimation.
void BikeControl::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (other && other->layer == engine::LayerMask::NameToLayer("Player")) return;
    if (BikeSounds.LowCrash) BikeSounds.LowCrash->Play();
}

}  // namespace game
