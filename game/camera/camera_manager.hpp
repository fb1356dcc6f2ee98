#pragma once
// Owns the player camera: the camera mode, the chosen angle (five, kept in
// the preference store) and, after all other per-frame work, the camera's
// place in game: mounted on the vehicle's first-person point or flown after
// the follow target along its smoothed direction of travel, tilted when the
// target drives uphill or downhill. Starts the menu music and follows the
// world wrap without a jump.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector3.hpp"
#include "engine/physics/physics.hpp"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class WaterDetectionHandler;

class CameraManager : public engine::Component {
public:
    enum class CameraMode : std::int32_t { Menu = 0, Cutscene = 1, Ingame = 2 };
    static constexpr int AngleCount = 5;
    static constexpr const char* AnglePreferenceKey = "CameraAngle";

    static inline CameraManager* Instance = nullptr;

    engine::Ref<engine::Camera> MainCamera;
    // Full-screen overlay shown while the camera is in water.
    engine::Ref<engine::GameObject> UnderwaterUIOverlay;
    int CameraAngle = 0;
    engine::Vector3 LastPosition;
    engine::Vector3 LastVelocity;
    float LastTargetAngle = 0.0f;
    float ActiveFOVFull = 60.0f;
    bool IsHalfFOVMode = false;
    engine::Ref<engine::Transform> ActiveFollowTarget;
    engine::Vector3 VelocityOverride;
    bool UseVelocityOverride = false;
    bool HasBeenTeleported = false;
    float LookChangePercent = 0.0f;  // -1 ... 0.3
    bool UnderwaterEffectActive = false;
    // Setting "camera.avoid_walls" (read at creation): the chase angles pull
    // the camera in front of whatever lies between it and its look point.
    static constexpr const char* AvoidWallsSetting = "camera.avoid_walls";
    bool AvoidWalls = true;
    int WallLayers = engine::Physics::DefaultRaycastLayers;  // what counts as a wall
    float WallClearance = 0.3f;  // radius of the cast: the camera stays this far off

    CameraMode CurrentCameraMode() const { return mode; }
    // Found on the main camera's object at creation.
    WaterDetectionHandler* MainCameraWaterDetectionHandler() const { return waterDetector.get(); }

    // After every other LateUpdate: the target's pose (interpolated bodies,
    // the motorbike among them, included) is final for the frame when the
    // camera follows it, every frame. A target carried by a body that is not
    // interpolated (the ragdoll) moves only in physics steps, so the camera
    // follows it in that phase and on that clock: a frame without a step
    // leaves the camera where it is, one with two steps follows through both,
    // and the target never shifts in the picture. While paused (no steps) the
    // camera follows every frame on real time.
    int ExecutionOrder() const override { return 100; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void SetCameraMode(CameraMode RequestedMode);
    // Applies the angle stored in CameraAngle; the argument is not used.
    void SetCameraAngle(int AngleID, bool IsUserSet);
    void NextCameraAngle();
    void SetCameraFOV(float Amount);
    void UpdateFOV(bool UseHalfed);
    void SetFollowTarget(engine::Transform* Target) { ActiveFollowTarget = Target; }
    void EnableOverrideVelocity(engine::Vector3 WantedVelocity);
    void DisableOverrideVelocity() { UseVelocityOverride = false; }
    void SeamlessTeleport(engine::Vector3 Movement);
    void SetUnderwaterEffects(bool Active);
    // The follow step for one camera transform.
    void UpdateIngameCam(engine::Transform& self, engine::Transform& target, engine::Vector3 targetOffset,
                         float LerpValue);

    // The in-game message of an angle ("3rd Person Camera", ...).
    static const char* AngleName(int angle);

private:
    // The angle's placement for this frame, in game only.
    void FollowInGame();
    // The target moves only in physics steps (and time runs).
    bool FollowsSteps(engine::Transform& target);
    // Where the camera at `wanted` may sit, looking at `lookPoint`, so no wall is between them.
    engine::Vector3 ClearOfWalls(engine::Vector3 lookPoint, engine::Vector3 wanted) const;

    CameraMode mode = CameraMode::Menu;
    engine::Ref<WaterDetectionHandler> waterDetector;
    // The physics time a step-driven target has moved through since the last
    // follow, the time the follow step uses (scaled and unscaled), and the
    // last physics step seen.
    float stepPending = 0.0f;
    float followTime = 0.0f;
    float followUnscaledTime = 0.0f;
    float lastFixedTime = -1.0f;
};

}  // namespace game
