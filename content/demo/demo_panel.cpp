/*
 * Builds the demo's small interface and keeps its click count on show. The anchored background is
 * the parent of the title, icons, button and hint, so they move with it. The counter shares an
 * object with the UIButton, so a click reaches OnClick, which raises the count and has Show
 * rewrite the caption.
 */
#include "content/demo/demo_panel.hpp"

#include <string>

#include "engine/ui/ui_panel.hpp"

namespace content {

using namespace engine;

void DemoClickCounter::OnClick() {
    ++clicks;
    Show();
}

// Start calls this too, so the caption reads 0 before the first click. Without a caption the
// clicks still count, unseen.
void DemoClickCounter::Show() {
    if (caption) caption->SetText("[b]Clicks:[/b] [FFEE00]" + std::to_string(clicks) + "[-]");
}

namespace {

template <class T>
T* Widget(Scene& scene, const std::string& name, Transform* parent, Vector2 pos, int w, int h, int depth) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition({pos.x, pos.y, 0});
    T* widget = go->AddComponent<T>();
    widget->SetDimensions(w, h);
    widget->SetDepth(depth);
    return widget;
}

}  // namespace

DemoPanel BuildDemoPanel(Scene& scene) {
    DemoPanel ui;
    GameObject* rootObj = scene.CreateGameObject("UI Root");
    ui.root = rootObj->AddComponent<UIRoot>();
    ui.camera = scene.CreateGameObject("UI Camera", rootObj->transform())->AddComponent<UICamera>();

    GameObject* panelObj = scene.CreateGameObject("Demo Panel", rootObj->transform());
    panelObj->AddComponent<UIPanel>();
    // Kept in the top-left corner of the screen whatever its size.
    ui.background = Widget<UISprite>(scene, "Background", panelObj->transform(), {0, 0}, 320, 200, 0);
    ui.background->SetSpriteName("Panel");
    ui.background->SetType(UISprite::Type::Sliced);
    ui.background->SetColor(Color{0.1f, 0.12f, 0.16f, 0.85f});
    ui.background->SetPivot(UIPivot::TopLeft);
    // Only the left and top edges are anchored, so the size stays 320 by 200. With the pivot in
    // the same corner, child positions count from there: the title's x of 160 is the middle of the
    // 320 width.
    ui.background->leftAnchor.Set(rootObj->transform(), 0.0f, 20);
    ui.background->topAnchor.Set(rootObj->transform(), 1.0f, -20);
    Transform* back = ui.background->transform();

    ui.title = Widget<UILabel>(scene, "Title", back, {160, -30}, 280, 36, 1);
    ui.title->SetFontSize(26);
    ui.title->SetText("[b]Drive[/b] [FFBB00]UI[-] demo");

    ui.icon = Widget<UISprite>(scene, "Fuel Icon", back, {50, -100}, 56, 56, 1);
    ui.icon->SetSpriteName("Gas Station");
    ui.icon->SetColor(Color{1.0f, 0.75f, 0.1f, 1.0f});
    ui.flash = ui.icon->gameObject()->AddComponent<TweenAlpha>();
    ui.flash->from = 1.0f;
    ui.flash->to = 0.2f;
    ui.flash->duration = 0.6f;
    // Swings between full and 0.2 opacity, 0.6 seconds each way.
    ui.flash->style = UITweener::Style::PingPong;

    ui.button = Widget<UISprite>(scene, "Click Button", back, {190, -100}, 200, 64, 1);
    ui.button->SetSpriteName("Button");
    ui.button->SetType(UISprite::Type::Sliced);
    ui.button->SetColor(Color{0.18f, 0.55f, 0.25f, 1.0f});
    ui.button->gameObject()->AddComponent<UIButton>();
    auto* caption = Widget<UILabel>(scene, "Caption", ui.button->transform(), {0, 0}, 180, 40, 2);
    caption->SetFontSize(24);
    ui.counter = ui.button->gameObject()->AddComponent<DemoClickCounter>();
    // Must be set before the counter's Start, which writes the first text through it.
    ui.counter->caption = caption;

    auto* bike = Widget<UISprite>(scene, "Bike Icon", back, {40, -168}, 36, 36, 1);
    bike->SetSpriteName("Motorbike");
    auto* hint = Widget<UILabel>(scene, "Hint", back, {175, -168}, 230, 30, 1);
    hint->SetFontSize(16);
    hint->SetAlignment(UITextAlignment::Left);
    hint->SetColor(Color{0.8f, 0.8f, 0.8f, 1.0f});
    hint->SetText("Click the button to count");
    return ui;
}

}  // namespace content
