#pragma once
// A clickable control: tints its widget (by default the one on this object)
// in normal, hover, pressed and disabled colours and runs its on-click
// callbacks. Disabling the component shows the disabled colour and stops
// its reactions; other handlers on the object still get their events.
#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/ui/ui_event_handler.hpp"
#include "engine/ui/ui_widget.hpp"

namespace engine {

class UIButton : public Component, public UIEventHandler {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    Ref<UIWidget> tweenTarget;
    // Taken from the target when the button wakes, unless set before.
    Color defaultColor = Color::white();
    bool useTargetColor = true;
    Color hover{0.88f, 0.88f, 0.88f, 1.0f};
    Color pressed{0.72f, 0.72f, 0.72f, 1.0f};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Seconds (real time) to blend into a new state's colour.
    float duration = 0.2f;
    std::vector<std::function<void()>> onClick;

    State state() const { return current; }
    void SetState(State s, bool instant);
    bool isEnabled() const { return enabled(); }
    void SetIsEnabled(bool value) { SetEnabled(value); }

    void OnHover(bool isOver) override;
    void OnPress(bool isDown) override;
    void OnClick() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Color ColorOf(State s) const;

    State current = State::Normal;
    bool isOver = false;
    Color blendFrom;
    float blendTime = 0.0f;
};

}  // namespace engine
