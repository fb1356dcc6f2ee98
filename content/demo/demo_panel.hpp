#pragma once
// A small interface over the demo world: a panel with a title, a button
// that counts its clicks and a fuel icon that flashes with a tween.
#include "engine/core/scene.hpp"
#include "engine/ui/tween_alpha.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_sprite.hpp"

namespace content {

// Counts the clicks on its object and shows them on its caption.
class DemoClickCounter : public engine::Component, public engine::UIEventHandler {
public:
    engine::Ref<engine::UILabel> caption;
    int clicks = 0;

    void Start() override { Show(); }
    void OnClick() override;

private:
    void Show();
};

struct DemoPanel {
    engine::UIRoot* root = nullptr;
    engine::UICamera* camera = nullptr;
    engine::UISprite* background = nullptr;
    engine::UILabel* title = nullptr;
    engine::UISprite* button = nullptr;
    DemoClickCounter* counter = nullptr;
    engine::UISprite* icon = nullptr;
    engine::TweenAlpha* flash = nullptr;
};

// Adds the interface to a scene that is still being built.
DemoPanel BuildDemoPanel(engine::Scene& scene);

}  // namespace content
