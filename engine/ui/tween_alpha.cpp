/*
 * Sets a rect's alpha from the tween factor, looking the target up when none is set.
 */
#include "engine/ui/tween_alpha.hpp"

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

UIRect* TweenAlpha::Target() {
    if (!target) target = GetComponent<UIRect>();
    return target.get();
}

// Does no lookup itself: 0 until a target is set or an update finds one.
float TweenAlpha::value() const {
    return target ? target->alpha() : 0.0f;
}

void TweenAlpha::OnUpdate(float f, bool) {
    if (UIRect* r = Target()) r->SetAlpha(Mathf::LerpUnclamped(from, to, f));
}

}  // namespace engine
