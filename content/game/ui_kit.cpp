/*
 * Assembles interface widgets as game objects under a parent, with shared sizes, colours and
 * depths. Most builders go through Widget, then set the sprite or text that gives the control its
 * look. Composite controls rely on where their components sit: a button's caption is a child
 * label, and its action handler is on the sprite's own object. Navigate and CaptionOf look for
 * them there, so a change to that layout has to be made on both sides.
 */
#include "content/game/ui_kit.hpp"

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_texture.hpp"
#include "game/ads/ias_handler.hpp"
#include "game/ui/screen_option_highlight_handler.hpp"

namespace content {

using namespace engine;

namespace {

// T must be a component with SetDimensions and SetDepth. The position is local to the parent, so
// moving a parent moves everything built under it.
template <class T>
T* Widget(Scene& scene, const std::string& name, Transform* parent, Vector2 pos, int w, int h, int depth) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition({pos.x, pos.y, 0.0f});
    T* widget = go->AddComponent<T>();
    widget->SetDimensions(w, h);
    widget->SetDepth(depth);
    return widget;
}

}  // namespace

GameObject* UIKit::Group(const std::string& name, Transform* parent, bool active) {
    GameObject* go = scene.CreateGameObject(name, parent ? parent : root);
    go->SetActive(active);
    return go;
}

GameObject* UIKit::ScreenPanel(const std::string& name, int depth) {
    // The panel starts inactive; whoever shows the screen has to activate it.
    GameObject* panel = Group(name, root, false);
    panel->AddComponent<UIPanel>()->SetDepth(depth);
    return panel;
}

UISprite* UIKit::FullScreen(Transform* parent, Color color, int depth) {
    auto* sprite = Widget<UISprite>(scene, "Backdrop", parent, {0, 0}, 1280, 720, depth);
    sprite->SetSpriteName("White");
    sprite->SetColor(color);
    // The anchor ties the backdrop to the root, so its cover does not depend on the 1280 by 720
    // size given above.
    sprite->SetAnchor(root);
    sprite->blocksEvents = true;
    return sprite;
}

UISprite* UIKit::CardAt(Transform* parent, Vector2 pos, int w, int h, int depth) {
    auto* card = Widget<UISprite>(scene, "Card", parent, pos, w, h, depth);
    card->SetSpriteName("Panel");
    card->SetType(UISprite::Type::Sliced);
    card->SetColor(Card);
    card->blocksEvents = true;
    return card;
}

UILabel* UIKit::Label(Transform* parent, const std::string& text, int fontSize, Vector2 pos, int w, int h,
                      int depth) {
    auto* label = Widget<UILabel>(scene, "Label", parent, pos, w, h, depth);
    label->SetFontSize(fontSize);
    label->SetText(text);
    return label;
}

UISprite* UIKit::Button(Transform* parent, const std::string& caption, Vector2 pos, int w, int h, Color color,
                        std::function<void()> onClick, int depth) {
    auto* sprite = Widget<UISprite>(scene, caption.empty() ? "Button" : caption, parent, pos, w, h, depth);
    sprite->SetSpriteName("Button");
    sprite->SetType(UISprite::Type::Sliced);
    sprite->SetColor(color);
    auto* button = sprite->gameObject()->AddComponent<UIButton>();
    // Hover lightens the button's own colour and a press darkens it.
    button->hover = Color::Lerp(color, Color::white(), 0.18f);
    // Only the colour should shift, so the blend's alpha is replaced by the button's own and a
    // translucent button stays equally translucent.
    button->hover.a = color.a;
    // For the Go colour, green 0.55 becomes 0.385 when pressed, and about 0.63 on hover.
    button->pressed = Color::Lerp(color, Color::black(), 0.3f);
    button->pressed.a = color.a;
    button->duration = 0.08f;
    // ActionButton passes no callback. Calling an empty std::function throws, so one is not added
    // to the list.
    if (onClick) button->onClick.push_back(std::move(onClick));
    // The caption is 12 units narrower on each side and 8 at top and bottom: a 200 by 64 button
    // gets a 176 by 48 label. The extra depth of 10 puts it above the button's sprite.
    auto* label = Widget<UILabel>(scene, "Caption", sprite->transform(), {0, 0}, w - 24, h - 16, depth + 10);
    label->SetFontSize(h >= 64 ? 28 : 22);
    label->SetText(caption);
    return sprite;
}

UISprite* UIKit::ActionButton(Transform* parent, const std::string& caption, Vector2 pos, int w, int h,
                              Color color, game::ButtonHandler::ButtonType action, int depth) {
    // No click callback is given, because the ButtonHandler added to the same object carries the
    // action.
    UISprite* sprite = Button(parent, caption, pos, w, h, color, nullptr, depth);
    sprite->gameObject()->AddComponent<game::ButtonHandler>()->ButtonActionType = action;
    return sprite;
}

void UIKit::Navigate(GameObject* panel, game::ScreenManager::ScreenType screen,
                     const std::vector<UISprite*>& controls, int startingSelection, bool isPopup,
                     const std::vector<UITexture*>& advertTiles) {
    // Adds one handler to the panel and fills its list in the order given, sprites first. The call
    // adds a new handler each time, so it belongs once per panel.
    auto* nav = panel->AddComponent<game::ScreenOptionHighlightHandler>();
    nav->ScreenType = screen;
    nav->StartingSelection = startingSelection;
    nav->IsPopupMessage = isPopup;
    for (UISprite* control : controls) {
        game::ScreenButtons entry;
        entry.ButtonSprite = control;
        // The handler is the one ActionButton adds. A control made by plain Button has none on its
        // object.
        entry.ButtonEvent = control->gameObject()->GetComponent<game::ButtonHandler>();
        nav->Buttons.push_back(entry);
    }
    // Advert tiles follow all the controls: after three controls the first tile is entry 3,
    // counting from 0.
    for (UITexture* tile : advertTiles) {
        game::ScreenButtons entry;
        entry.IASTexture = tile;
        entry.IASHandler = tile->gameObject()->GetComponent<game::IAS_Handler>();
        nav->Buttons.push_back(entry);
    }
}

UITexture* UIKit::AdvertTile(Transform* parent, Vector2 pos, int size, int offset, int depth) {
    // The frame shows while the picture is on its way.
    UISprite* frame = CardAt(parent, pos, size + 12, size + 12, depth);
    frame->gameObject()->name = "Advert Frame";
    frame->SetSpriteName("Button");
    frame->SetColor(Color{0.2f, 0.24f, 0.32f, 1.0f});
    // CardAt makes cards block events; the frame must not, as the picture inside is the part that
    // gets tapped.
    frame->blocksEvents = false;
    Icon(frame->transform(), "Star", {0, 0}, size / 3, Color{1.0f, 1.0f, 1.0f, 0.25f}, depth + 1);
    GameObject* go = scene.CreateGameObject("Advert " + std::to_string(offset), frame->transform());
    auto* picture = go->AddComponent<UITexture>();
    picture->SetDimensions(size, size);
    // One step above the star, so the picture covers it once there is something to draw.
    picture->SetDepth(depth + 2);
    auto* handler = go->AddComponent<game::IAS_Handler>();
    handler->jsonFileId = 0;
    handler->adTypeId = 1;
    handler->adOffset = offset;
    // Returns the picture rather than the frame, because Navigate looks for the advert handler on
    // the texture's own object.
    return picture;
}

UILabel* UIKit::CaptionOf(UISprite* button) {
    // Relies on Button having put the caption label below the button's object. A null button gives
    // null.
    return button ? button->gameObject()->GetComponentInChildren<UILabel>(true) : nullptr;
}

UISprite* UIKit::Icon(Transform* parent, const std::string& spriteName, Vector2 pos, int size, Color color,
                      int depth) {
    // Icons are square, and the sprite's name also names the object.
    auto* icon = Widget<UISprite>(scene, spriteName, parent, pos, size, size, depth);
    icon->SetSpriteName(spriteName);
    icon->SetColor(color);
    return icon;
}

}  // namespace content
