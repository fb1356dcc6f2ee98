#include "engine/ui/ui_rect.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

UIRect::UIRect() {
    NoteLayoutChange();
}

UIRect::~UIRect() {
    if (watched) watched->RemoveListener(this);
    NoteLayoutChange();
}

void UIRect::OnEnable() {
    // Watched from the first time it shows: a hidden rect draws nothing, and showing it is a layout change.
    if (!watched && transform()) {
        watched = transform();
        watched->AddListener(this);
    }
    NoteLayoutChange();
}

void UIRect::OnDisable() {
    NoteLayoutChange();
}

UIRect* UIRect::parentRect() const {
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        // Straight over the components: this runs per widget per frame, so no lists.
        for (const auto& c : t->gameObject()->Components()) {
            auto* r = dynamic_cast<UIRect*>(c.get());
            if (r && !r->IsDestroyed() && r->enabled()) return r;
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
