/*
 * Turns device tilt into steering: Update smooths the acceleration, rotates it by the calibration
 * matrix and sends x to the touch axis. GetAngle changes the smoothed reading on every call, so
 * extra calls speed up the smoothing.
 */
#include "game/input/accelerometer_manager.hpp"

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/math/quaternion.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/input_manager.hpp"

namespace game {

engine::Matrix4x4 AccelerometerManager::ZeroMatrix() {
    engine::Matrix4x4 m;
    for (float& v : m.m) v = 0.0f;
    return m;
}

void AccelerometerManager::Awake() {
    Instance = this;
}

void AccelerometerManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AccelerometerManager::Update() {
    GameManager* game = GameManager::Instance;
    ScreenManager* screens = ScreenManager::Instance;
    InputManager* input = InputManager::Instance;
    if (!game || !screens || !input) return;
    if (game->SelectedControlMethod != ControlMethods::Tilt || !screens->IsIngame() ||
        input->IsControllerActive())
        return;
    input->SetAxis("Horizontal_TouchInput", GetAngle(false));
}

float AccelerometerManager::GetAngle(bool DoInstant) {
    float f = DoInstant ? 1.0f : LerpSpeed * engine::Time::unscaledDeltaTime();
    engine::Vector3 s = engine::Vector3::Lerp(rawSmoothedAngle, engine::Input::acceleration(), f);
    // A y of 0.25 becomes 1.5, and any negative y becomes -1.
    if (s.z > 0.0f) {
        // Screen facing down: push y out to the far side.
        s.y = s.y < 0.0f ? s.y - (s.y + 1.0f) : s.y + (s.y + 1.0f);
    }
    rawSmoothedAngle = s;
    return CalibrationMatrix.MultiplyVector(s).x;
}

void AccelerometerManager::SetCalibrationAngle() {
    // Called to load the current reading unsmoothed; the returned angle is ignored.
    GetAngle(true);
    engine::Quaternion q = engine::Quaternion::FromToRotation({0.0f, 0.0f, -1.0f}, rawSmoothedAngle);
    // The inverse turns the current reading back onto (0, 0, -1), where x is 0, so this pose
    // steers straight.
    CalibrationMatrix = engine::Matrix4x4::TRS(engine::Vector3::zero(), q, engine::Vector3::one()).inverse();
}

}  // namespace game
