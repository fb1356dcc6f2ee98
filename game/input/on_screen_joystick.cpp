/*
 * Adds drag movements up in CurPos and turns the sum into the knob's position and two virtual axis
 * values. Those values persist in the input manager, so the end of a drag goes through
 * ResetPosition to write zeros.
 */
#include "game/input/on_screen_joystick.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "game/input/input_manager.hpp"

namespace game {

void OnScreenJoystick::Awake() {
    if (Instance && Instance != this) {
        engine::Debug::LogWarning("OnScreenJoystick: more than one on-screen stick is in use; destroying \"" +
                                  name() + "\"");
        engine::Object::Destroy(gameObject());
    } else {
        Instance = this;
    }
    if (JoystickObject) JoystickSprite = JoystickObject->GetComponent<engine::UISprite>();
    if (!JoystickSprite) engine::Debug::LogWarning("OnScreenJoystick: the knob's sprite was not found");
}

void OnScreenJoystick::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the pointer to the stick that stays.
    if (Instance == this) Instance = nullptr;
}

void OnScreenJoystick::OnDrag(engine::Vector2 Movement) {
    if (!isEnabled) return;
    // The sum is not limited to the circle: after a drag of 80 with a radius of 50, the finger
    // must come back 30 before the knob leaves the rim.
    CurPos = CurPos + Movement;
    SetPosition(CurPos, false);
}

void OnScreenJoystick::OnDragEnd() {
    if (isEnabled) ResetPosition();
}

void OnScreenJoystick::SetPosition(engine::Vector2 Position, bool isPercentage) {
    engine::Vector2 p = Position;
    if (isPercentage) p = p * MoveDistance;
    if (_isStalled && !(p.y > 0.0f)) p.y = 0.0f;
    // The knob stays within a circle of the travel's radius.
    engine::Vector2 u = p.normalized();
    float limitX = std::fabs(u.x * MoveDistance), limitY = std::fabs(u.y * MoveDistance);
    // With radius 50, (60, 80) has direction (0.6, 0.8) and limits 30 and 40, so the knob stops at
    // (30, 40). A point inside the circle is unchanged.
    p.x = std::clamp(p.x, -limitX, limitX);
    p.y = std::clamp(p.y, -limitY, limitY);
    _PercentMovement = MoveDistance != 0.0f ? p * (1.0f / MoveDistance) : engine::Vector2::zero();
    if (!JoystickSprite) {
        engine::Debug::LogError("OnScreenJoystick.SetPosition: the knob has no sprite");
        return;
    }
    JoystickSprite->transform()->SetLocalPosition({p.x, p.y, 0.0f});
    if (!InputManager::Instance) return;
    InputManager::Instance->SetAxis("Horizontal", _PercentMovement.x);
    InputManager::Instance->SetAxis("Vertical", _PercentMovement.y);
}

void OnScreenJoystick::ResetPosition() {
    SetPosition(engine::Vector2::zero(), false);
    // Without this the next drag would continue from the old offset.
    CurPos = engine::Vector2::zero();
}

void OnScreenJoystick::ToggleJoystickControl(bool active) {
    isEnabled = active;
    if (JoystickSprite) JoystickSprite->SetEnabled(active);
}

}  // namespace game
