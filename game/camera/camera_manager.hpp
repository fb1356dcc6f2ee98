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

namespace engine {
class Camera;
}

namespace game {

class CameraManager : public engine::Component {
public:
    enum class CameraMode : std::int32_t { Menu = 0, Cutscene = 1, Ingame = 2 };
    static constexpr int AngleCount = 5;
    static constexpr const char* AnglePreferenceKey = "CameraAngle";

    static inline CameraManager* Instance = nullptr;

    engine::Ref<engine::Camera> MainCamera;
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

    CameraMode CurrentCameraMode() const { return mode; }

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
    // The follow step for one camera transform.
    void UpdateIngameCam(engine::Transform& self, engine::Transform& target, engine::Vector3 targetOffset,
                         float LerpValue);

    // The in-game message of an angle ("3rd Person Camera", ...).
    static const char* AngleName(int angle);

private:
    CameraMode mode = CameraMode::Menu;
};

}  // namespace game
