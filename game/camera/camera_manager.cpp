/*
 * Places the game camera each frame behind, beside or inside the vehicle, and keeps its lens, menu
 * music and underwater overlay in step with the mode. LateUpdate chooses which clock the frame
 * runs on and stores the elapsed times, which FollowInGame and UpdateIngameCam then use. The chase
 * steers by a smoothed velocity taken from the target's last position, so whatever moves the world
 * or the camera must keep LastPosition consistent. Mode and angle are set apart: the lens of an
 * angle is applied only in game.
 */
#include "game/camera/camera_manager.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/camera.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/ui/ingame_message_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "game/water/water_detection_handler.hpp"

namespace game {

using namespace engine;

namespace {

struct AngleSettings {
    const char* name;
    float nearClip;
    bool halfFov;
    float height;  // above the target
    float behind;  // along the smoothed heading
    float lookHeight;
};

// Row order is part of the behaviour: the follow code tests indices 1 to 4 directly, and the
// chosen index is stored in the preferences. The side view has no behind distance because it is
// placed from the vehicle's own axes.
constexpr AngleSettings Angles[CameraManager::AngleCount] = {
    {"3rd Person Camera", 0.1f, false, 3.0f, 6.0f, 1.5f},
    {"1st Person Camera", 0.01f, true, 0.0f, 0.0f, 1.5f},
    {"Side Camera", 0.1f, false, 2.5f, 0.0f, 0.75f},
    {"Far Camera", 0.1f, false, 7.0f, 15.0f, 5.0f},
    {"Cinematic Chase Camera", 0.1f, false, 10.0f, 15.0f, 1.5f},
};

constexpr float TeleportArrivalDistance = 50.0f;

Transform* ActiveThirdPersonPoint() {
    VehicleManager* roster = VehicleManager::Instance;
    VehicleData* entry = roster ? roster->GetActiveVehicle() : nullptr;
    return entry ? entry->Camera3rdPersonTransform.get() : nullptr;
}

}  // namespace

const char* CameraManager::AngleName(int angle) {
    return angle >= 0 && angle < AngleCount ? Angles[angle].name : "";
}

void CameraManager::Awake() {
    if (!Instance) Instance = this;
    AvoidWalls = Settings::GetBool(AvoidWallsSetting, true);
    if (MainCamera) waterDetector = MainCamera->gameObject()->GetComponent<WaterDetectionHandler>();
    SetCameraMode(CameraMode::Menu);
}

void CameraManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraManager::Start() {
    if (SoundManager* sound = SoundManager::Instance)
        sound->PlaySound(SoundManager::SoundList::MenuMusic, 1.0f, 1.0f, true);
    // The stored index is taken as it is; following stops while it is out of range, until
    // SetCameraAngle resets it to 0.
    if (PlayerPrefs::HasKey(AnglePreferenceKey)) CameraAngle = PlayerPrefs::GetInt(AnglePreferenceKey);
}

// Resets near clip and field of view to neutral values. An angle's own near clip and halved view
// come back only through SetCameraAngle, so that call belongs after entering the game.
void CameraManager::SetCameraMode(CameraMode RequestedMode) {
    mode = RequestedMode;
    if (MainCamera) MainCamera->nearClipPlane = 0.1f;
    UpdateFOV(false);
    SetCameraFOV(60.0f);
    SoundManager* sound = SoundManager::Instance;
    if (!sound) return;
    // Paused rather than stopped, so returning to the menu resumes the track.
    if (mode == CameraMode::Ingame) sound->PauseSound(SoundManager::SoundList::MenuMusic);
    if (mode == CameraMode::Menu) sound->UnPauseSound(SoundManager::SoundList::MenuMusic);
}

void CameraManager::SetCameraAngle(int, bool IsUserSet) {
    // This is also what makes NextCameraAngle wrap: stepping past the last angle lands on 0.
    if (CameraAngle < 0 || CameraAngle >= AngleCount) CameraAngle = 0;
    if (mode == CameraMode::Ingame) {
        const AngleSettings& angle = Angles[CameraAngle];
        if (MainCamera) MainCamera->nearClipPlane = angle.nearClip;
        UpdateFOV(angle.halfFov);
        if (IsUserSet && IngameMessageManager::Instance)
            IngameMessageManager::Instance->ShowMessage(AngleName(CameraAngle), 1.0f, 0.2f, true);
    }
    PlayerPrefs::SetInt(AnglePreferenceKey, CameraAngle);
}

void CameraManager::NextCameraAngle() {
    ++CameraAngle;
    SetCameraAngle(CameraAngle, true);
}

void CameraManager::SetCameraFOV(float Amount) {
    ActiveFOVFull = Amount;
    if (MainCamera) MainCamera->fieldOfView = Amount;
    UpdateFOV(IsHalfFOVMode);
}

void CameraManager::UpdateFOV(bool UseHalfed) {
    IsHalfFOVMode = UseHalfed;
    // Halving applies to the distance from 60, not to the whole angle: a full value of 80 gives
    // 70, and 60 stays 60.
    if (MainCamera) MainCamera->fieldOfView = 60.0f + (ActiveFOVFull - 60.0f) * (UseHalfed ? 0.5f : 1.0f);
}

void CameraManager::EnableOverrideVelocity(Vector3 WantedVelocity) {
    VelocityOverride = WantedVelocity;
    UseVelocityOverride = true;
}

// Shifts the camera and the chase's reference by the same amount, so their offset survives and the
// jump is not read as speed. The flag makes the chase wait until the target has arrived too.
void CameraManager::SeamlessTeleport(Vector3 Movement) {
    LastPosition = LastPosition + Movement;
    if (MainCamera) {
        Transform* t = MainCamera->transform();
        t->SetPosition(t->position() + Movement);
    }
    HasBeenTeleported = true;
}

void CameraManager::SetUnderwaterEffects(bool Active) {
    if (Active == UnderwaterEffectActive) return;
    if (UnderwaterUIOverlay) UnderwaterUIOverlay->SetActive(Active);
    UnderwaterEffectActive = Active;
}

// True for a body that moves only on physics steps: not kinematic and not interpolated. The time
// scale test also protects the division by it in LateUpdate.
bool CameraManager::FollowsSteps(Transform& target) {
    // Looked up each frame: a rider's ragdoll may take the target over at any time.
    const Rigidbody* body = target.gameObject()->GetComponentInParent<Rigidbody>();
    return body && !body->isKinematic && body->interpolation == RigidbodyInterpolation::None &&
           Time::timeScale() > 0.0f;
}

void CameraManager::LateUpdate() {
    // A negative lastFixedTime marks the first frame, which counts as no elapsed time instead of
    // the whole clock so far.
    const float stepTime = lastFixedTime < 0.0f ? 0.0f : std::fmax(Time::fixedTime() - lastFixedTime, 0.0f);
    lastFixedTime = Time::fixedTime();
    // The first-person mount sits on the same vehicle as the follow target.
    if (ActiveFollowTarget && FollowsSteps(*ActiveFollowTarget)) {
        // On the physics clock: the time the target has moved through.
        stepPending += stepTime;
        // Frames without a physics step leave the camera alone, as the target has not moved
        // either. At 30 m/s a 0.02 s step covers 0.6 m; dividing that by a 120 Hz frame's time
        // would read as 72 m/s.
        if (stepPending > 0.0f) {
            followTime = stepPending;
            // The chase smooths in real time: at half speed a step of 0.02 s counts as 0.04 s.
            followUnscaledTime = stepPending / Time::timeScale();
            stepPending = 0.0f;
            FollowInGame();
        }
    } else {
        stepPending = 0.0f;
        followTime = Time::deltaTime();
        followUnscaledTime = Time::unscaledDeltaTime();
        FollowInGame();
    }
    SetUnderwaterEffects(waterDetector && waterDetector->IsInWater());
}

void CameraManager::FollowInGame() {
    if (mode != CameraMode::Ingame || CameraAngle < 0 || CameraAngle >= AngleCount || !MainCamera) return;
    Transform& self = *MainCamera->transform();
    if (CameraAngle == 1) {
        VehicleManager* roster = VehicleManager::Instance;
        VehicleData* entry = roster ? roster->GetActiveVehicle() : nullptr;
        Transform* mount = entry ? entry->Camera1stPersonTransform.get() : nullptr;
        if (!mount) return;
        self.SetPosition(mount->position());
        // Position is taken at once but rotation eases in, by 16 percent of the gap for a 0.02 s
        // step, which softens sharp jolts.
        self.SetRotation(Quaternion::Lerp(self.rotation(), mount->rotation(), followTime * 8.0f));
        // The chase's reference point rides along, so switching back (after a
        // world wrap, say) neither waits for a point left far behind nor
        // takes the whole ride for one frame's velocity.
        if (ActiveFollowTarget) LastPosition = ActiveFollowTarget->position();
        HasBeenTeleported = false;
        return;
    }
    if (!ActiveFollowTarget) return;
    // Only the cinematic view trails behind its wanted place; a factor of 1 puts the others there
    // directly.
    const float lerp = CameraAngle == 4 ? followTime * 3.0f : 1.0f;
    UpdateIngameCam(self, *ActiveFollowTarget, Vector3::zero(), lerp);
}

void CameraManager::UpdateIngameCam(Transform& self, Transform& target, Vector3 targetOffset,
                                    float LerpValue) {
    const float dt = followUnscaledTime;
    const Vector3 targetPosition = target.position();
    Vector3 v = UseVelocityOverride ? VelocityOverride : targetPosition + targetOffset - LastPosition;
    if (dt > 0.0f) v = v / dt;
    if (HasBeenTeleported) {
        // While the target is still far from the shifted reference, nothing is updated,
        // LastPosition included, so the wait ends when it comes within range.
        if (Vector3::Distance(targetPosition, LastPosition) >= TeleportArrivalDistance) return;
        HasBeenTeleported = false;
    }
    LastPosition = targetPosition + targetOffset;
    v.y = 0.0f;
    // Below this horizontal speed the old heading is kept, so a vehicle at rest does not swing the
    // camera on tiny movements.
    if (v.magnitude() > 1.0f) {
        LastVelocity = Vector3::Lerp(LastVelocity, v, dt * (UseVelocityOverride ? 25.0f : 5.0f));
        // Measured from +z towards +x: a velocity along +x gives 90 degrees.
        LastTargetAngle = std::atan2(LastVelocity.x, LastVelocity.z) * 57.29578f;
    }
    const int angle = CameraAngle >= 0 && CameraAngle < AngleCount ? CameraAngle : 0;
    const AngleSettings& settings = Angles[angle];
    const float height = targetPosition.y + targetOffset.y + settings.height;
    // Eases from the camera's present yaw along the shorter way round, so crossing 360 degrees
    // causes no full spin.
    const float yaw = Mathf::LerpAngle(self.eulerAngles().y, LastTargetAngle, dt * 3.0f);
    const Quaternion r = Quaternion::Euler(0.0f, yaw, 0.0f);
    Vector3 place = targetPosition;
    if (angle == 0 || angle == 3 || angle == 4) {
        // At yaw 90 and 6 behind, the rotated offset is 6 along x, so the camera sits 6 to the -x
        // side.
        place = targetPosition - r * Vector3{0.0f, 0.0f, settings.behind};
    } else if (angle == 2) {
        // Without this point the side view stays directly above the target.
        if (Transform* point = ActiveThirdPersonPoint())
            place = targetPosition - point->right() * 2.5f - point->forward() * 2.5f;
    }
    const Vector3 wanted{place.x, height + LookChangePercent * 3.0f, place.z};
    const Vector3 lookPoint = targetPosition + targetOffset + Vector3{0.0f, settings.lookHeight, 0.0f};
    const Vector3 moved = Vector3::Lerp(self.position(), wanted, LerpValue);
    self.SetPosition(AvoidWalls ? ClearOfWalls(lookPoint, moved) : moved);

    // Computed after the wall check, so the camera still aims at the look point when it was pulled
    // in.
    Quaternion look = Quaternion::LookRotation(lookPoint - self.position(), Vector3::up());

    // Uphill and downhill anticipation.
    const Vector3 targetEuler = target.eulerAngles();
    const float p = targetEuler.x;
    const float d = std::fabs(Mathf::DeltaAngle(targetEuler.y, yaw));
    const float s = 2.0f * dt;
    // Starting needs a slope of 15 degrees, but 5 is enough to continue, which stops flicker near
    // the limit. A pitch of 350, ten degrees up, keeps the effect going but does not begin it.
    const float g = LookChangePercent == 0.0f ? 15.0f : 5.0f;
    const bool noseDown = g <= p && p <= 180.0f;
    const bool noseUp = 180.0f < p && p <= 360.0f - g;
    // Within 90 degrees the camera looks the way the target faces. Seen from the front, uphill and
    // downhill swap roles.
    const bool facingAway = d <= 90.0f;
    // The share moves by 2 per second between -1 and 0.3, so the height shifts from 3 down to 0.9
    // up and the tilt from -10 to 3 degrees.
    if ((noseDown && facingAway) || (noseUp && !facingAway))
        LookChangePercent = std::fmin(LookChangePercent + s, 0.3f);
    else if ((noseUp && facingAway) || (noseDown && !facingAway))
        LookChangePercent = std::fmax(LookChangePercent - s, -1.0f);
    else
        LookChangePercent = Mathf::MoveTowards(LookChangePercent, 0.0f, s);
    look = look * Quaternion::AngleAxis(LookChangePercent * 10.0f, Vector3::right());
    self.SetRotation(Quaternion::Lerp(self.rotation(), look, LerpValue));
}

// Sweeps a sphere from the look point out to the wanted place and stops at the first contact. If
// 10 is wanted and the hit comes at 4, the camera sits at 4, with the sphere's radius between it
// and the wall.
Vector3 CameraManager::ClearOfWalls(Vector3 lookPoint, Vector3 wanted) const {
    const Vector3 away = wanted - lookPoint;
    const float distance = away.magnitude();
    // Too short a distance gives no usable direction and would divide by nearly zero.
    if (distance < 1e-3f) return wanted;
    const Vector3 direction = away / distance;
    RaycastHit hit;
    if (!Physics::SphereCast(lookPoint, WallClearance, direction, hit, distance, WallLayers,
                             QueryTriggerInteraction::Ignore))
        return wanted;
    return lookPoint + direction * std::fmax(hit.distance, 0.0f);
}

}  // namespace game
