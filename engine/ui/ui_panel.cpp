/*
 * Holds a panel's alpha and depth, counting a layout change when either really changes, and finds
 * the panel above a transform.
 */
#include "engine/ui/ui_panel.hpp"

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

void UIPanel::SetAlpha(float value) {
    value = Mathf::Clamp01(value);
    // Compared after clamping, so 1.5 on an opaque panel changes nothing.
    if (value == panelAlpha) return;
    panelAlpha = value;
    NoteLayoutChange();
}

void UIPanel::SetDepth(int value) {
    if (value == panelDepth) return;
    panelDepth = value;
    NoteLayoutChange();
}

UIPanel* UIPanel::Find(const Transform* t) {
    for (; t; t = t->parent()) {
        if (auto* p = t->gameObject()->GetComponent<UIPanel>()) return p;
    }
    return nullptr;
}

}  // namespace engine
