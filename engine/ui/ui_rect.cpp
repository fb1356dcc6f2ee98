#include "engine/ui/ui_rect.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

UIRect* UIRect::parentRect() const {
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        for (UIRect* r : t->gameObject()->GetComponents<UIRect>()) {
            if (r->enabled()) return r;
        }
    }
    return nullptr;
}

float UIRect::finalAlpha() const {
    float a = alpha();
    // Walk up iteratively: hierarchies may be deep and this runs per widget per frame.
    for (const UIRect* r = parentRect(); r; r = r->parentRect()) a *= r->alpha();
    return a;
}

}  // namespace engine
