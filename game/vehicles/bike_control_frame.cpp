// The rider control, once per frame: input to the control state the next
// physics steps use, the lean and self-righting done on the body directly,
// the wheelie and air pitch, the crash check, the world wrap, then the
// gearbox, reverse and engine-sound steps.
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "game/vehicles/bike_animation.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/bike_game_state.hpp"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Time;
using engine::Transform;
using engine::Vector3;

namespace {

// Sets a local rotation unless the transform already holds it: the handlebar
// and the main body carry most of the bike below them, and a write marks all
// of it moved.
void TurnTo(Transform& t, Quaternion q) {
    const Quaternion kept = t.localRotation();
    const Quaternion wanted = Quaternion::Normalize(q);  // as the transform keeps it
    if (kept.x == wanted.x && kept.y == wanted.y && kept.z == wanted.z && kept.w == wanted.w) return;
    t.SetLocalRotation(q);
}

}  // namespace

Vector3 BikeControl::WrapOffset(Vector3 p, float mapSize, bool& crossed) {
    const float h = mapSize * 0.5f;
    crossed = mapSize > 0.0f && (p.x >= h || p.z <= -h || p.x <= -h || p.z >= h);
    if (!crossed) return Vector3::zero();
    auto axis = [mapSize, h](float v) { return v > h ? -mapSize : (v < -h ? mapSize : 0.0f); };
    return {axis(p.x), 0.0f, axis(p.z)};
}

void BikeControl::WorldWrap() {
    bool crossed = false;
    Vector3 offset = WrapOffset(transform()->position(), MapSize, crossed);
    if (crossed) BikeGameState::SeamlessTeleport(offset);
}

void BikeControl::Update() {
    WorldWrap();
    RiderControl();
    AutomaticGearRule();
    ReverseRule();
    EngineSoundStep();
}

void BikeControl::RiderControl() {
    const float dt = Time::deltaTime();
    const BikeSetting& s = BikeSettings;
    Transform* root = transform();

    Steer2 = Mathf::LerpAngle(Steer2, -(Steer * s.MaxSteerAngle), dt * 10.0f);
    MotorRotation =
        Mathf::LerpAngle(MotorRotation, Steer2 * s.MaxTurn * Mathf::Clamp01(Speed / 100.0f), dt * 5.0f);
    if (s.BikeSteer && !Wheels.empty() && Wheels[0].Collider)
        TurnTo(*s.BikeSteer,
               SteerRotation * Quaternion::AngleAxis(Wheels[0].Collider->steerAngle, Vector3::up()));

    UsingNitro = false;
    Braking = false;
    const BikeInput in = BikeGameState::ReadInput();

    if (Crashed) {
        if (s.MainBody) s.MainBody->SetLocalRotation(Quaternion::identity());
        Wheelie = 0.0f;
        BikeTiltControl = 0.0f;
        Steer = 0.0f;
        return;
    }

    const bool onGround = Grounded || BikeTouchingGround;
    const float roll = FixDegrees(root->localEulerAngles().z);
    DeltaRotation1 = Quaternion::AngleAxis((MotorRotation - roll) * dt, Vector3::forward());
    // The lean and the self-righting turn the body in one write (one change walk over the bike),
    // the first turn kept as the transform would have kept it.
    Quaternion body = root->localRotation();
    if (onGround) {
        body = Quaternion::Normalize(body * DeltaRotation1);
        TimeOffGround = 0.0f;
    } else {
        TimeOffGround += dt;
    }
    ActiveBikeTiltControl = Mathf::MoveTowards(ActiveBikeTiltControl, BikeTiltControl, dt * 5.0f);
    Vector3 fix = onGround ? Vector3(0.0f, 0.0f, -(dt * roll)) : Vector3(-ActiveBikeTiltControl, 0.0f, 0.0f);
    root->SetLocalRotation(body * Quaternion::Euler(fix));
    if (s.MainBody) TurnTo(*s.MainBody, Quaternion::AngleAxis(-Wheelie, Vector3::right()));

    Steer = Mathf::MoveTowards(Steer, in.Turn, dt * 10.0f);
    if (in.Acceleration < 0.0f && in.Turn != 0.0f && Speed >= 35.0f) {
        Acceleration = 1.0f;
        Braking = in.Handbrake > 0.0f || in.Acceleration == -1.0f;
    } else {
        Acceleration = in.Acceleration;
        Braking = in.Handbrake > 0.0f;
    }
    UsingNitro = Speed >= 130.0f || in.Nitro > 0.0f;

    const float w = in.Wheelie;
    if (w != 0.0f && onGround && Speed >= 10.0f) {
        Wheelie = Mathf::Clamp(Wheelie + w * s.SpeedWheelie * dt * (Speed / 50.0f), 0.0f, s.MaxWheelie);
    } else if (w != 0.0f) {
        if (Wheelie != 0.0f) {
            Wheelie = Mathf::MoveTowards(Wheelie, 0.0f, s.SpeedWheelie * 2.0f * dt * 1.3f);
            BikeTiltControl = 0.0f;
            ActiveBikeTiltControl = 0.0f;
        } else {
            BikeTiltControl = w * Mathf::Clamp(TimeOffGround * 50.0f, 0.0f, 300.0f) * dt;
        }
    } else if (onGround) {
        Wheelie = Mathf::MoveTowards(Wheelie, 0.0f, s.SpeedWheelie * dt);
        BikeTiltControl = 0.0f;
        ActiveBikeTiltControl = 0.0f;
    }

    const Vector3 attitude = root->localEulerAngles();
    if (Grounded &&
        ((attitude.x >= 80.0f && attitude.x <= 90.0f) || (attitude.z >= 90.0f && attitude.z <= 275.0f)))
        if (SelfBikeAnimation) SelfBikeAnimation->DoCrash();
}

}  // namespace game
