#pragma once
// The base of the tweens: a factor that runs from 0 to 1 over `duration`
// seconds after `delay`, once, looping or ping-ponging, forward or in
// reverse. The tween plays while the component is enabled; playing forward
// or in reverse enables it, and a tween that plays once disables itself at
// its end and calls its on-finished callbacks.
#include <functional>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {

class UITweener : public Component {
public:
    enum class Style { Once, Loop, PingPong };
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut };

    Style style = Style::Once;
    Method method = Method::Linear;
    float duration = 1.0f;
    float delay = 0.0f;
    // Interface animations run on real time, so they still move while paused.
    bool ignoreTimeScale = true;
    std::vector<std::function<void()>> onFinished;

    // Where the tween is, 0 ... 1, before easing.
    float tweenFactor() const { return factor; }
    bool isForward() const { return forward; }

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool playForward);
    // Back to the start of the current direction (0 forward, 1 in reverse),
    // with the delay to wait again; the value is applied at once.
    void ResetToBeginning();
    // Jumps to a factor and applies its value.
    void Sample(float newFactor, bool isFinished);
    // Moves the tween on by `seconds` (the engine calls this every frame).
    void Advance(float seconds);

    void Update() override;

protected:
    // Applies the value for an eased factor.
    virtual void OnUpdate(float easedFactor, bool isFinished) = 0;

private:
    float Ease(float f) const;

    float factor = 0.0f;
    bool forward = true;
    bool started = false;
    float delayLeft = 0.0f;
};

}  // namespace engine
