#pragma once
// Draws the companion library's current toast over the game: a dark
// rounded strip near the bottom of the screen with the text, shown while the
// toast lasts and hidden otherwise.
#include "engine/core/component.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_sprite.hpp"

namespace game {
using engine::Component;
using engine::Ref;
using engine::UILabel;
using engine::UISprite;

class ToastOverlay : public Component {
public:
    Ref<UISprite> Background;  // set when the overlay is built
    Ref<UILabel> Text;

    void Awake() override;
    void Update() override;

private:
    void Show(bool visible);
    bool shown = true;
};

}  // namespace game
