#pragma once
// The on-screen stick: dragging moves the knob within a circle and writes
// the knob's offset, as a fraction of its travel, to the input manager's
// "Horizontal" and "Vertical" axes, which the mapping table reads as the
// left stick. Lives on the stick's drag area; the knob is a separate object.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector2.hpp"
#include "engine/math/vector3.hpp"
#include "engine/ui/ui_event_handler.hpp"

namespace engine {
class UISprite;
}

namespace game {

class OnScreenJoystick : public engine::Component, public engine::UIEventHandler {
public:
    // A second stick destroys itself.
    static inline OnScreenJoystick* Instance = nullptr;

    engine::Ref<engine::GameObject> JoystickObject;
    engine::Ref<engine::UISprite> JoystickSprite;
    engine::Vector2 CurPos;
    float LerpSpeed = 10.0f;
    float MoveDistance = 50.0f;  // radius of the knob's travel in UI units
    bool isEnabled = true;

    engine::Vector3 PercentMovement() const { return {_PercentMovement.x, _PercentMovement.y, 0.0f}; }
    bool isStalled() const { return _isStalled; }
    // While stalled the knob cannot go below its centre.
    void SetStalled(bool value) { _isStalled = value; }

    void Awake() override;
    void OnDestroy() override;
    void OnDrag(engine::Vector2 Movement) override;
    void OnDragEnd() override;

    void SetPosition(engine::Vector2 Position, bool isPercentage);
    void ResetPosition();
    void ToggleJoystickControl(bool active);

private:
    engine::Vector2 _PercentMovement;
    bool _isStalled = false;
};

}  // namespace game
