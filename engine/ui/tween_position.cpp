/*
 * Sets the local position linearly: f = 0 gives from, f = 1 gives to.
 */
#include "engine/ui/tween_position.hpp"

#include "engine/core/transform.hpp"

namespace engine {

void TweenPosition::OnUpdate(float f, bool) {
    transform()->SetLocalPosition(from + (to - from) * f);
}

}  // namespace engine
