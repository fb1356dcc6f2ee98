/*
 * Sets the local scale linearly: f = 0 gives from, f = 1 gives to.
 */
#include "engine/ui/tween_scale.hpp"

#include "engine/core/transform.hpp"

namespace engine {

void TweenScale::OnUpdate(float f, bool) {
    transform()->SetLocalScale(from + (to - from) * f);
}

}  // namespace engine
