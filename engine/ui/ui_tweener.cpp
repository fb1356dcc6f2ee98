/*
 * Moves a linear factor between 0 and 1 with the time of each frame, eases it and hands the result
 * to the derived class through OnUpdate. Update picks the clock, Advance spends the delay and
 * handles the style, and Sample clamps, stores and applies the factor. The stored factor is the
 * uneased one, so turning round in mid-run continues from the same place.
 */
#include "engine/ui/ui_tweener.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

void UITweener::Play(bool playForward) {
    forward = playForward;
    SetEnabled(true);
}

void UITweener::ResetToBeginning() {
    started = false;
    factor = forward ? 0.0f : 1.0f;
    Sample(factor, false);
}

void UITweener::Sample(float newFactor, bool isFinished) {
    factor = Mathf::Clamp01(newFactor);
    OnUpdate(Ease(factor), isFinished);
}

float UITweener::Ease(float f) const {
    switch (method) {
        case Method::Linear:
            return f;
        case Method::EaseIn:
            return 1.0f - std::cos(f * Mathf::PI * 0.5f);
        case Method::EaseOut:
            return std::sin(f * Mathf::PI * 0.5f);
        case Method::EaseInOut:
            return 0.5f - 0.5f * std::cos(f * Mathf::PI);
    }
    return f;
}

void UITweener::Update() {
    Advance(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void UITweener::Advance(float seconds) {
    if (!started) {
        started = true;
        delayLeft = delay;
    }
    if (delayLeft > 0.0f) {
        delayLeft -= seconds;
        if (delayLeft > 0.0f) return;
        // With 0.1 s of delay left and a 0.25 s frame, delayLeft becomes -0.15 and the tween moves
        // by 0.15 s.
        seconds = -delayLeft;  // what is left of this frame after the delay
        delayLeft = 0.0f;
    }
    // Without a duration the step is far past either end, so a tween that plays once finishes on
    // this call.
    float step = duration > 0.0f ? seconds / duration : 1.0e6f;
    float f = factor + (forward ? step : -step);

    if (style == Style::Loop) {
        // Floor also wraps reverse play: -0.25 becomes 0.75.
        f -= std::floor(f);
        Sample(f, false);
        return;
    }
    if (style == Style::PingPong) {
        // Reflect at either end, as often as a long frame needs.
        for (int guard = 0; (f > 1.0f || f < 0.0f) && guard < 64; ++guard) {
            if (f > 1.0f)
                f = 2.0f - f;
            else
                f = -f;
            forward = !forward;
        }
        Sample(f, false);
        return;
    }
    bool done = forward ? f >= 1.0f : f <= 0.0f;
    if (!done) {
        Sample(f, false);
        return;
    }
    Sample(forward ? 1.0f : 0.0f, true);
    // Cleared and disabled before the callbacks run, so a callback can start the tween again
    // without it being undone here.
    started = false;
    SetEnabled(false);
    // Copy: a callback may change the list.
    auto callbacks = onFinished;
    for (auto& cb : callbacks) {
        if (cb) cb();
    }
}

}  // namespace engine
