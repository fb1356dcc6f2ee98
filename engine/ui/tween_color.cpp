/*
 * Blends all four channels linearly by the tween factor and sets the result on the widget.
 */
#include "engine/ui/tween_color.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

void TweenColor::OnUpdate(float f, bool) {
    if (!target) target = GetComponent<UIWidget>();
    if (!target) return;
    // The factor is not clamped here: from 0.2 to 0.6, f = 1.5 gives 0.8.
    target->SetColor(Color{from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f,
                           from.b + (to.b - from.b) * f, from.a + (to.a - from.a) * f});
}

}  // namespace engine
