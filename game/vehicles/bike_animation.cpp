/*
 * Takes the rider from riding through a crash and back to the seat. A reported impact either
 * throws him off at once, judged by the motorbike's tilt, or opens a short window in which
 * LateUpdate compares speeds. DoCrash cuts him loose, stops the animator and starts Timer;
 * LateUpdate runs it down and calls Respawn, which seats him again. Speed feeds the impact check,
 * the animator and the IK; it is refreshed near the end of LateUpdate, so the check above still
 * reads the previous frame's value.
 */
#include "game/vehicles/bike_animation.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace game {

using engine::AvatarIKGoal;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
// Euler angles as the engine reports them (0 ... 360).
bool Between(float v, float lo, float hi) {
    return v >= lo && v <= hi;
}
}  // namespace

void BikeAnimation::Awake() {
    if (SelfBike) {
        BikeScript = SelfBike->gameObject()->GetComponent<BikeControl>();
        BikeBody = SelfBike->gameObject()->GetComponent<engine::Rigidbody>();
    }
    if (Player) {
        SelfAnimator = Player->gameObject()->GetComponent<engine::Animator>();
        // The seat pose, local to the parent, is read before a ragdoll can move the rider; Respawn
        // writes it back.
        SelfPosition = Player->localPosition();
        SelfRotation = Player->localRotation();
    }
    DisableRagdoll(true);
}

void BikeAnimation::Start() {
    if (!BikeScript || !BikeScript->Crashed) DisableRagdoll(false);
}

void BikeAnimation::DisableRagdoll(bool Active) {
    if (!Player) return;
    for (engine::Rigidbody* body : Player->gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->isKinematic = !Active;
        // Caps how fast overlapping bodies are pushed apart: in a crash the colliders come on
        // while the rider is still against the motorbike.
        body->maxDepenetrationVelocity = 1.0f;
    }
    for (engine::Collider* c : Player->gameObject()->GetComponentsInChildren<engine::Collider>(true))
        c->SetEnabled(Active);
}

void BikeAnimation::OnBikeCrash(bool TerrainCollision) {
    if (BikeScript) {
        const Vector3 e = BikeScript->transform()->localEulerAngles();
        // A roll of 90 to 275 runs from 90 degrees on one side, through upside down, to 85 on the
        // other (275 is -85). This attitude counts on terrain too, so it is tested before the
        // terrain return.
        if (Between(e.x, 80.0f, 90.0f) || Between(e.z, 90.0f, 275.0f)) {
            DoCrash();
            return;
        }
    }
    if (TerrainCollision) return;
    IsEvaluatingCrash = true;
    CrashSpeed = Speed;
    FramesSinceCrash = 0;
}

void BikeAnimation::DoCrash() {
    GameManager* gm = GameManager::Instance;
    float sinceEnter = gm ? gm->TimeSinceLevelEnter() : 0.0f;
    // A missing manager gives 0 s and returns here, which is why gm is used without a test further
    // down.
    if (sinceEnter <= 3.0f || !BikeScript || BikeScript->Crashed) return;
    if (Player && Player->parent()) {
        if (CrashSound) CrashSound->Play();
        Player->SetParent(nullptr, true);
    }
    DisableRagdoll(true);
    // A running animator would go on posing the bones that physics now moves. LateUpdate also
    // stops feeding it, so Speed and Steer keep their last values until Respawn.
    if (SelfAnimator) SelfAnimator->SetEnabled(false);
    BikeScript->Crashed = true;
    // RestTime has to be above 0, because LateUpdate counts down only a positive Timer and would
    // otherwise not call Respawn.
    Timer = RestTime;
    if (CameraManager* camera = CameraManager::Instance; camera && Pelvis)
        camera->ActiveFollowTarget = Pelvis;
    FirebaseAnalyticsManager::LogEvent("Crash Event", "Map ID: " + std::to_string(gm->ActiveMapID()),
                                       "Map enter time: " + std::to_string(sinceEnter));
}

void BikeAnimation::Respawn() {
    if (!SelfAnimator) return;
    SelfAnimator->SetEnabled(true);
    DisableRagdoll(false);
    if (Player && BikeScript && BikeScript->BikeSettings.MainBody) {
        Player->SetParent(BikeScript->BikeSettings.MainBody.get(), false);
        Player->SetLocalPosition(SelfPosition);
        Player->SetLocalRotation(SelfRotation);
    }
    if (!BikeScript || !BikeScript->Crashed) return;
    // Keeps the heading alone. Pitch or roll left in the crash ranges would let RiderControl call
    // DoCrash again as soon as Crashed is cleared.
    if (BikeBody) BikeBody->SetRotation(Quaternion::Euler(0.0f, transform()->eulerAngles().y, 0.0f));
    BikeScript->Crashed = false;
    VehicleManager* roster = VehicleManager::Instance;
    VehicleData* active = roster ? roster->GetActiveVehicle() : nullptr;
    if (CameraManager* camera = CameraManager::Instance; camera && active)
        camera->ActiveFollowTarget = active->Camera3rdPersonTransform;
}

void BikeAnimation::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (IsEvaluatingCrash) {
        // The change must reach a quarter of the impact speed, and at least 10: from 80 it takes
        // 20, from 30 it takes 10 rather than 7.5. Counts 0, 1 and 2 are judged; the next frame
        // closes the window.
        if (FramesSinceCrash <= 2 &&
            std::fabs(CrashSpeed - Speed) >= std::max(CrashSpeed / 40.0f * 10.0f, 10.0f)) {
            IsEvaluatingCrash = false;
            DoCrash();
        } else if (FramesSinceCrash > 2) {
            IsEvaluatingCrash = false;
        }
        ++FramesSinceCrash;
    }
    if (Timer > 0.0f) {
        Timer -= dt;
        if (Timer <= 0.0f) Respawn();
    }
    if (!SelfAnimator || !SelfAnimator->enabled() || !BikeScript) return;
    const BikeControl& bike = *BikeScript;
    if (bike.Speed > 50.0f && bike.Grounded)
        Steer = bike.Steer;
    else
        Steer = Mathf::MoveTowards(Steer, 0.0f, dt * 10.0f);
    if (bike.Grounded) {
        Grounded = true;
        GroundedTime = 2.0f;
    } else {
        // Runs from 2 to 0 at 10 per second, so the animator still sees ground for about 0.2 s and
        // small hops do not flicker.
        GroundedTime = Mathf::MoveTowards(GroundedTime, 0.0f, dt * 10.0f);
        if (GroundedTime <= 0.0f) Grounded = false;
    }
    // The sign marks reversing; OnAnimatorIK relies on it to let go of the other limbs.
    Speed = (bike.CurrentGear <= 0 && bike.Backwards) ? -bike.Speed : bike.Speed;
    engine::Animator& animator = *SelfAnimator;
    animator.SetFloat("speed", Speed);
    animator.SetFloat("right", Steer);
    animator.SetBool("grounded", Grounded);
    animator.SetFloat("wheelie", InputManager::Instance ? InputManager::Instance->GetWheelie() : 0.0f);
}

void BikeAnimation::OnAnimatorIK(int) {
    if (!SelfAnimator) return;
    engine::Animator& animator = *SelfAnimator;
    if (!IKActive) {
        animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
        animator.SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
        return;
    }
    for (AvatarIKGoal goal :
         {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
        animator.SetIKPositionWeight(goal, 1.0f);
        animator.SetIKRotationWeight(goal, 1.0f);
    }
    const auto pin = [&animator](AvatarIKGoal goal, const engine::Ref<engine::Transform>& point) {
        if (!point) return;
        animator.SetIKPosition(goal, point->position());
        animator.SetIKRotation(goal, point->rotation());
    };
    pin(AvatarIKGoal::LeftHand, IKPoints.LeftHand);
    if (Speed <= -1.0f) return;  // reversing: only the left hand stays on the bar
    pin(AvatarIKGoal::RightHand, IKPoints.RightHand);
    pin(AvatarIKGoal::RightFoot, IKPoints.RightFoot);
    if (IKPoints.LeftFoot && BikeScript && BikeScript->Speed > 30.0f)
        pin(AvatarIKGoal::LeftFoot, IKPoints.LeftFoot);
}

}  // namespace game
