#pragma once
// Small builders for the game's interface: panels, full-screen backdrops,
// labels and buttons in one look. Positions are UI units from the centre
// of the parent; the virtual screen is 720 units high.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector2.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/button_handler.hpp"

namespace engine {
class UITexture;
}

namespace content {

struct UIKit {
    static constexpr engine::Color Backdrop{0.07f, 0.09f, 0.13f, 0.94f};
    static constexpr engine::Color Dim{0.0f, 0.0f, 0.0f, 0.55f};
    static constexpr engine::Color Card{0.13f, 0.16f, 0.22f, 0.97f};
    static constexpr engine::Color Accent{0.95f, 0.62f, 0.12f, 1.0f};
    static constexpr engine::Color Go{0.18f, 0.55f, 0.27f, 1.0f};
    static constexpr engine::Color Neutral{0.25f, 0.33f, 0.47f, 1.0f};
    static constexpr engine::Color Stop{0.66f, 0.2f, 0.18f, 1.0f};
    static constexpr engine::Color Muted{0.75f, 0.78f, 0.84f, 1.0f};

    engine::Scene& scene;
    engine::Transform* root;  // the UI root: anchors to the whole screen

    // An empty object under `parent` (the root when null), inactive when `active` is false.
    engine::GameObject* Group(const std::string& name, engine::Transform* parent, bool active = true);
    // A screen's panel: its own draw depth, inactive until shown.
    engine::GameObject* ScreenPanel(const std::string& name, int depth);
    // A sprite that covers the whole screen and takes every touch under it.
    engine::UISprite* FullScreen(engine::Transform* parent, engine::Color color, int depth = 0);
    // A rounded card `w` x `h` at `pos`.
    engine::UISprite* CardAt(engine::Transform* parent, engine::Vector2 pos, int w, int h, int depth = 1);
    engine::UILabel* Label(engine::Transform* parent, const std::string& text, int fontSize,
                           engine::Vector2 pos, int w, int h, int depth = 5);
    // A coloured button with a caption; `onClick` runs on a click.
    engine::UISprite* Button(engine::Transform* parent, const std::string& caption, engine::Vector2 pos,
                             int w, int h, engine::Color color, std::function<void()> onClick, int depth = 3);
    // A button whose action is one of the game's button actions.
    engine::UISprite* ActionButton(engine::Transform* parent, const std::string& caption, engine::Vector2 pos,
                                   int w, int h, engine::Color color, game::ButtonHandler::ButtonType action,
                                   int depth = 3);
    // Controller navigation over these controls, in this order, on the screen's panel.
    static void Navigate(engine::GameObject* panel, game::ScreenManager::ScreenType screen,
                         const std::vector<engine::UISprite*>& controls, int startingSelection = 0,
                         bool isPopup = false, const std::vector<engine::UITexture*>& advertTiles = {});
    // An in-house advert tile of `size` units at `pos`: a framed picture showing the
    // advert at `offset` of slot 1, opening its store page when tapped.
    engine::UITexture* AdvertTile(engine::Transform* parent, engine::Vector2 pos, int size, int offset,
                                  int depth = 4);
    // The caption label of a button made by Button.
    static engine::UILabel* CaptionOf(engine::UISprite* button);
    engine::UISprite* Icon(engine::Transform* parent, const std::string& sprite, engine::Vector2 pos,
                           int size, engine::Color color, int depth = 4);
};

}  // namespace content
