#pragma once
// Controller navigation of one screen (or of the message popup): while a
// controller is connected and the screen is on top, the menu axis moves a
// highlight through the controls, wrapping at both ends, and confirm fires
// the highlighted button or advert tile (a control that is neither, such as
// a settings row, gets its UIButton's click). Without a controller every
// control keeps its own colour.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/screen_buttons.hpp"

namespace engine {
class UIWidget;
}

namespace game {

class ScreenOptionHighlightHandler : public engine::Component {
public:
    static constexpr engine::Color ButtonHighlight{0.53f, 0.25f, 0.0f, 0.59f};
    static constexpr engine::Color AdvertHighlight{0.89f, 0.6f, 0.24f, 1.0f};

    // In navigation order.
    std::vector<ScreenButtons> Buttons;
    int SelectedID = -1;  // -1: nothing highlighted
    bool IsSetup = false;
    int StartingSelection = 0;
    bool IsPopupMessage = false;
    ScreenManager::ScreenType ScreenType = ScreenManager::ScreenType::Menu;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Colours every control for SelectedID (the TV edition first steps over
    // advert tiles whose picture has not arrived).
    void ChangeSelection();

private:
    bool HasFocus() const;
    static void Paint(engine::UIWidget& widget, engine::Color color);
};

}  // namespace game
