#include "engine/ui/ui_panel.hpp"

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

void UIPanel::SetAlpha(float value) {
    panelAlpha = Mathf::Clamp01(value);
}

UIPanel* UIPanel::Find(const Transform* t) {
    for (; t; t = t->parent()) {
        if (auto* p = t->gameObject()->GetComponent<UIPanel>()) return p;
    }
    return nullptr;
}

}  // namespace engine
