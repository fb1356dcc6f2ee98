/*
 * Turns pointer events into a state and fades the target widget towards that state's colour. The
 * handlers call SetState, which either sets the colour at once or records a starting colour that
 * Update blends from on later frames.
 */
#include "engine/ui/ui_button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"

namespace engine {

// OnEnable paints defaultColor on the target, so the target's own colour has to be read before
// that.
void UIButton::Awake() {
    if (!tweenTarget) tweenTarget = GetComponent<UIWidget>();
    if (useTargetColor && tweenTarget) defaultColor = tweenTarget->color();
}

Color UIButton::ColorOf(State s) const {
    switch (s) {
        case State::Normal:
            return defaultColor;
        case State::Hover:
            return hover;
        case State::Pressed:
            return pressed;
        case State::Disabled:
            return disabledColor;
    }
    return defaultColor;
}

void UIButton::SetState(State s, bool instant) {
    current = s;
    if (!tweenTarget) return;
    if (instant || duration <= 0.0f) {
        tweenTarget->SetColor(ColorOf(s));
        // Marks the blend as finished, so Update leaves the colour alone.
        blendTime = duration;
    } else {
        // Starts from the colour shown now, so a change during a blend does not jump.
        blendFrom = tweenTarget->color();
        blendTime = 0.0f;
    }
}

void UIButton::OnHover(bool over) {
    isOver = over;
    // While pressed only isOver is kept; the release then picks Hover or Normal from it.
    if (current != State::Pressed) SetState(over ? State::Hover : State::Normal, false);
}

void UIButton::OnPress(bool isDown) {
    if (isDown)
        SetState(State::Pressed, false);
    else
        SetState(isOver ? State::Hover : State::Normal, false);
}

void UIButton::OnClick() {
    auto callbacks = onClick;  // a callback may change the list
    for (auto& cb : callbacks) {
        if (cb) cb();
    }
}

void UIButton::OnEnable() {
    SetState(State::Normal, true);
}

void UIButton::OnDisable() {
    isOver = false;
    SetState(State::Disabled, true);
}

void UIButton::Update() {
    if (!tweenTarget || blendTime >= duration) return;
    blendTime += Time::unscaledDeltaTime();
    tweenTarget->SetColor(
        Color::Lerp(blendFrom, ColorOf(current), duration > 0.0f ? blendTime / duration : 1.0f));
}

}  // namespace engine
