// The motorbike's physics step: control state of the last frame to wheel
// forces. The wheel colliders are turned upright every step, so the tyres
// meet the ground as on a car while the body leans.
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/bike_game_state.hpp"
#include "sdk/skidmarks/skidmark_emitter.hpp"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Time;
using engine::Transform;
using engine::Vector3;

namespace {

// One metre per second is 3600 / 1609.344 miles per hour.
constexpr float MphPerMetrePerSecond = 2.23694f;

// Heading of `root` with a vertical up axis.
Quaternion Upright(const Transform& root) {
    Vector3 f = root.forward();
    f.y = 0.0f;
    // A bike pointing straight up or down has no heading left once flattened, and LookRotation
    // needs a direction. The turn from its own up axis to world up is used instead.
    if (f.sqrMagnitude() < 1e-8f) {
        Quaternion q = root.rotation();
        return Quaternion::FromToRotation(q * Vector3::up(), Vector3::up()) * q;
    }
    return Quaternion::LookRotation(f, Vector3::up());
}

// Unity-style clip change: a source given another clip stops.
void SetClip(engine::AudioSource& source, const std::shared_ptr<engine::AudioClip>& clip) {
    // Leaving early for the same clip keeps a playing sound from being stopped on each physics
    // step.
    if (source.clip == clip) return;
    source.Stop();
    source.clip = clip;
}

}  // namespace

bool BikeControl::EitherWheelColliderGrounded() const {
    for (const WheelComponent& w : Wheels)
        if (w.Collider && w.Collider->isGrounded()) return true;
    return false;
}

void BikeControl::FixedUpdate() {
    if (!SelfBody || Wheels.size() < 2 || !Wheels[0].Collider || !Wheels[1].Collider) return;
    engine::Rigidbody& body = *SelfBody;
    // Set before the wheel loop and Steering, whose thresholds are all in mph: 10 m/s becomes
    // about 22.4.
    Speed = body.velocity().magnitude() * MphPerMetrePerSecond;

    if (!Crashed) {
        // The centre of mass doubles as a change flag, so constraints are written only when it
        // differs. WheelStep moves it while the bike is airborne, and the next step puts it back
        // here.
        if (!(body.centerOfMass == BikeSettings.ShiftCenter)) {
            body.constraints = engine::RigidbodyConstraints::FreezeRotationZ;
            body.centerOfMass = BikeSettings.ShiftCenter;
        }
    } else if (!(body.centerOfMass == Vector3::zero())) {
        body.constraints = engine::RigidbodyConstraints::None;
        body.centerOfMass = Vector3::zero();
    }

    UpdateThrottleTarget();
    float drivenSum = 0.0f;
    int drivenCount = 0;
    for (int i = 0; i < static_cast<int>(Wheels.size()); ++i) WheelStep(i, drivenSum, drivenCount);
    // Two or more driven wheels are averaged, so 300 and 500 give 400. With one wheel the sum is
    // already the answer, and with none it stays 0 without a division.
    float drivenSpeed = drivenCount >= 2 ? drivenSum / static_cast<float>(drivenCount) : drivenSum;
    EngineTorqueStep(drivenSpeed);
    Steering();
}

// Runs one wheel in a fixed order: collider pose, drive speed, brakes and slip, drawn spin, then
// suspension and contact. Slip, WheelRotation and Grounded are shared between the wheels, so each
// call sees what the previous wheel left, and index 1 is treated as the rear.
void BikeControl::WheelStep(int index, float& drivenSum, int& drivenCount) {
    WheelComponent& w = Wheels[static_cast<std::size_t>(index)];
    engine::WheelCollider& col = *w.Collider;
    const bool rear = index == 1;
    const float dt = Time::deltaTime();
    Transform* root = transform();

    col.transform()->SetRotation(Upright(*root));

    if (w.Drive) {
        float value = col.rpm();
        // In neutral, or braking in gear 1 or below, the throttle stands in for the wheel's rpm.
        // With IdleRPM 1000 and throttle 0.5, neutral gives 1000 and braking gives 500.
        if (NeutralGear)
            value = BikeSettings.IdleRPM * 2.0f * Acceleration;
        else if (Braking && CurrentGear <= 1)
            value = Acceleration * BikeSettings.IdleRPM;
        drivenSum += value;
        ++drivenCount;
    }

    // Equality means the collider is in the wrong state, since it must be enabled exactly while
    // the bike is not crashed.
    if (col.enabled() == Crashed) col.SetEnabled(!Crashed);
    if (w.Wheel)
        if (auto* own = w.Wheel->gameObject()->GetComponent<engine::Collider>(); own && !own->enabled())
            own->SetEnabled(true);

    if (!Braking && !(Acceleration < 0.0f)) {
        // With no throttle the wheel is held by a brake torque of 3000, so the bike rolls to a
        // stop; any positive throttle releases it.
        col.brakeTorque = Acceleration == 0.0f ? 3000.0f : 0.0f;
        // Closes 2% of the gap to 1 per wheel call: from 2.0, two wheels bring Slip to 1.98 and
        // then 1.9604 in one step.
        Slip = Mathf::Lerp(Slip, 1.0f, 0.02f);
        WheelRotation = w.Rotation;
    } else if (Acceleration < 0.0f || (Braking && rear)) {
        // From 35 mph the throttle decides how fast Slip nears SlipBrake: at 1 it covers 90% of
        // the gap per call, at 0 it stays put.
        if (Braking && Speed >= 35.0f)
            Slip = Mathf::Lerp(Slip, BikeSettings.SlipBrake, Acceleration * 0.9f);
        else
            Slip = Mathf::Lerp(Slip, 1.0f, Speed > 1.0f ? 0.002f : 0.02f);
        WantedRPM = 0.0f;
        col.brakeTorque = BikeSettings.BrakePower;
        // Going back to the last angle stored while rolling makes a braked wheel look locked.
        w.Rotation = WheelRotation;
    }

    if (rear) {
        // Dividing by Slip weakens the rear tyre alone, so a Slip of 2 halves its grip and lets
        // the tail slide. Slip must not be zero.
        col.forwardFriction.stiffness = BikeSettings.Stiffness / Slip;
        col.sidewaysFriction.stiffness = BikeSettings.Stiffness / Slip;
    }

    NitroStep();

    // At 300 rpm and a 0.02 s step this adds 26 degrees; Repeat wraps 355 + 26 to 21.
    w.Rotation = Mathf::Repeat(w.Rotation + dt * col.rpm() * 260.0f / 60.0f, 360.0f);
    if (w.Wheel) w.Wheel->SetLocalRotation(Quaternion::AngleAxis(w.Rotation, Vector3::right()));

    if (!w.Axle) return;
    Vector3 axle = w.Axle->localPosition();
    const float travel = BikeWheels.Setting.Distance;
    float height;
    engine::WheelHit hit;
    bool touching = col.GetGroundHit(hit);
    // During a wheelie the front wheel counts as airborne even if its collider still touches.
    bool onGround = touching && (rear || Wheelie == 0.0f);
    engine::GameObject* dust = ActiveParticles[static_cast<std::size_t>(index)].get();
    if (!onGround) {
        Grounded = false;
        if (w.SelfSkidEmitter) w.SelfSkidEmitter->SetEnabled(false);
        if (dust)
            if (auto* ps = dust->GetComponent<engine::ParticleSystem>()) ps->emissionEnabled = false;
        height = w.StartPos.y - travel;
        // Tested across all wheels, so a lifted front wheel over a grounded rear adds no force.
        // With both off the ground, each wheel's call adds its own downward push.
        if (!EitherWheelColliderGrounded()) {
            SelfBody->centerOfMass = Vector3(0.0f, 0.2f, 0.0f);
            SelfBody->angularDrag = 1.0f;
            SelfBody->AddForce(Vector3(0.0f, -10000.0f, 0.0f));
        }
    } else {
        if (BikeParticles.BrakeParticleTemplate) SurfaceEffects(index, w, hit);
        Vector3 centre = w.Wheel ? w.Wheel->position() : w.Axle->position();
        // The gap between tyre and ground along the bike's up axis. With radius 0.3 and the centre
        // 0.35 above the hit, d is 0.05 and the axle drops by that much, within travel of its
        // start height.
        float d = Vector3::Dot(centre - hit.point, root->up()) - col.radius;
        height = Mathf::Clamp(axle.y - d, w.StartPos.y - travel, w.StartPos.y + travel);
        // Strong angular drag steadies a ridden bike; a crashed one gets none and can tumble.
        SelfBody->angularDrag = Crashed ? 0.0f : 10.0f;
        Grounded = true;
        if (w.SelfSkidEmitter) w.SelfSkidEmitter->SetEnabled(true);
    }
    w.Axle->SetLocalPosition({axle.x, height, axle.z});
}

void BikeControl::SurfaceEffects(int index, WheelComponent& w, const engine::WheelHit& hit) {
    auto& slot = ActiveParticles[static_cast<std::size_t>(index)];
    // The effect object is made at the wheel's first contact and kept in its slot for later steps.
    if (!slot) {
        Vector3 at = w.Wheel ? w.Wheel->position() : w.Axle->position();
        engine::GameObject* made = gameObject()->scene()->Instantiate(BikeParticles.BrakeParticleTemplate, at,
                                                                      Quaternion::identity());
        made->name = "WheelParticle";
        made->transform()->SetParent(transform(), true);
        if (!made->GetComponent<engine::AudioSource>()) {
            auto* source = made->AddComponent<engine::AudioSource>();
            source->playOnAwake = false;
            source->loop = true;
            source->spatialBlend = 1.0f;
        }
        slot = made;
    }
    auto* ps = slot->GetComponent<engine::ParticleSystem>();
    auto* source = slot->GetComponent<engine::AudioSource>();
    if (!ps || !source) return;
    const bool paused = BikeGameState::IsPaused();
    const std::string surface = hit.collider ? hit.collider->tag() : std::string();
    bool dusty = false;
    // The loop does not stop at a match, so the last entry with this tag decides dusty. An
    // unlisted surface leaves dusty false and the clip as it was.
    for (const HitGround& ground : BikeSettings.HitGroundData) {
        if (ground.Tag != surface) continue;
        dusty = ground.Grounded;
        if ((Braking || std::fabs(hit.sidewaysSlip) > 0.5f) && Speed > 1.0f)
            SetClip(*source, ground.BrakeSound);
        else if (source->clip != ground.GroundSound && !source->isPlaying())
            SetClip(*source, ground.GroundSound);
        ps->startColor = ground.BrakeColor;
    }
    if (dusty && Speed > 5.0f && !Braking) {
        ps->emissionEnabled = true;
        source->volume = paused ? 0.0f : 0.5f;
        if (!source->isPlaying()) source->Play();
        return;
    }
    bool skidding = Braking || std::fabs(hit.sidewaysSlip) > 0.6f;
    if (skidding && Speed > 1.0f) {
        // The rear wheel shows any skid, the front one only under negative acceleration; otherwise
        // the front's effects stay as they were.
        if (Acceleration < 0.0f || index == 1) {
            if (!source->isPlaying()) source->Play();
            ps->emissionEnabled = true;
            // Volume grows with speed: 0.5 at 30 mph, full from 60 mph.
            source->volume = paused ? 0.0f : Mathf::Clamp01(Speed / 60.0f);
        }
        return;
    }
    ps->emissionEnabled = false;
    // The sound fades instead of stopping, losing 20% of its volume in a 0.02 s step.
    source->volume = paused ? 0.0f : Mathf::Lerp(source->volume, 0.0f, Time::deltaTime() * 10.0f);
}

void BikeControl::Steering() {
    const float maxAngle = BikeSettings.MaxSteerAngle;
    // Steering narrows with speed. With MaxSteerAngle 30 the divisor is 1 up to 30 mph and 2 at 60
    // mph, which halves the angle. MaxSteerAngle must be at least 1 for the limits to make sense.
    float divisor = Mathf::Clamp(Speed / maxAngle, 1.0f, maxAngle);
    for (WheelComponent& w : Wheels)
        if (w.Collider) w.Collider->steerAngle = Steer * w.MaxSteer / divisor;
}

}  // namespace game
