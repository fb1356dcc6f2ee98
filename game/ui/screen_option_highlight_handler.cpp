/*
 * Moves a controller highlight through Buttons and fires the chosen control. Awake records each
 * control's own colour, which ChangeSelection later paints back on those not selected. Update,
 * while this screen or popup has focus, turns menu input into a new SelectedID and calls
 * ChangeSelection to repaint. IsSetup tells whether the highlight is in place; while it is false,
 * Update starts again from StartingSelection as soon as a controller is available.
 */
#include "game/ui/screen_option_highlight_handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "engine/ui/ui_texture.hpp"
#include "game/ads/ias_handler.hpp"
#include "game/core/game_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/ui/button_handler.hpp"
#include "game/ui/message_popup_manager.hpp"

namespace game {

using namespace engine;

namespace {

bool ControllerAvailable() {
    InputManager* input = InputManager::Instance;
    return input && input->IsControllerAvailable();
}

// The sprite wins over the advert picture; an entry with neither gives null and is left
// uncoloured.
UIWidget* WidgetOf(const ScreenButtons& entry) {
    if (entry.ButtonSprite) return entry.ButtonSprite.get();
    if (entry.IASTexture) return entry.IASTexture.get();
    return nullptr;
}

// An advert tile whose picture has not arrived yet.
bool IsEmptyAdvertTile(const ScreenButtons& entry) {
    return !entry.ButtonSprite && entry.IASTexture && !entry.IASTexture->mainTexture();
}

}  // namespace

// Has to run before the first highlight is painted, or the highlight would be recorded as a
// control's own colour.
void ScreenOptionHighlightHandler::Awake() {
    for (ScreenButtons& entry : Buttons)
        if (UIWidget* widget = WidgetOf(entry)) entry.DefaultColor = widget->color();
}

void ScreenOptionHighlightHandler::OnEnable() {
    IsSetup = false;
    SelectedID = StartingSelection;
    if (ControllerAvailable()) {
        ChangeSelection();
    } else {
        SelectedID = -1;
        ChangeSelection();
        // ChangeSelection has just set the flag; it is cleared again so that Update picks the
        // starting selection once a controller connects.
        IsSetup = false;
    }
}

void ScreenOptionHighlightHandler::Paint(UIWidget& widget, Color color) {
    widget.SetColor(color);
    // A button tints its widget back to its normal colour: make that this one.
    for (UIButton* button : widget.gameObject()->GetComponents<UIButton>())
        if (button->tweenTarget.get() == &widget) button->defaultColor = color;
}

void ScreenOptionHighlightHandler::ChangeSelection() {
    const int count = static_cast<int>(Buttons.size());
    GameManager* gm = GameManager::Instance;
    if (gm && gm->IsAndroidTVBuild && SelectedID >= 0) {
        // SelectedID moves along with i, so neighbouring empty tiles are passed in one run: of
        // five entries with 2 and 3 empty, selection 2 ends on 4.
        for (int i = 0; i < count; ++i) {
            if (i != SelectedID || !IsEmptyAdvertTile(Buttons[static_cast<std::size_t>(i)])) continue;
            const int next = SelectedID + 1 >= count ? 0 : SelectedID + 1;
            // Only a list of one entry steps onto itself. The nested call, with -1, skips this
            // block and restores the colour; IsSetup stays false, so Update tries again each frame
            // until the picture arrives.
            if (next == SelectedID) {
                SelectedID = -1;
                ChangeSelection();
                IsSetup = false;
                return;
            }
            SelectedID = next;
        }
    }
    for (int i = 0; i < count; ++i) {
        const ScreenButtons& entry = Buttons[static_cast<std::size_t>(i)];
        UIWidget* widget = WidgetOf(entry);
        if (!widget) continue;
        const Color highlight = entry.ButtonSprite ? ButtonHighlight : AdvertHighlight;
        // With SelectedID at -1 no index matches, so the controls get their own colours back.
        Paint(*widget, i == SelectedID ? highlight : entry.DefaultColor);
    }
    IsSetup = true;
}

// An open popup takes the focus from the screens, so a screen's handler and the popup's do not
// react to the same input.
bool ScreenOptionHighlightHandler::HasFocus() const {
    MessagePopupManager* popup = MessagePopupManager::Instance;
    const bool popupOpen = popup && popup->IsOpen();
    if (IsPopupMessage) return popupOpen;
    if (popupOpen) return false;
    ScreenManager* screens = ScreenManager::Instance;
    // Nothing is on top before the first screen is shown.
    return screens && !screens->ActiveScreens.empty() && screens->IsScreenTopmost(ScreenType);
}

void ScreenOptionHighlightHandler::Update() {
    if (!HasFocus()) return;
    if (!ControllerAvailable()) {
        // Restores the colours once when the controller goes, not on each frame without one.
        if (IsSetup) {
            SelectedID = -1;
            ChangeSelection();
        }
        IsSetup = false;
        return;
    }
    if (!IsSetup) {
        SelectedID = StartingSelection;
        ChangeSelection();
    }
    // Not null here: ControllerAvailable has already checked the instance.
    InputManager* input = InputManager::Instance;
    const float navigation = input->GetMenuNavigation();
    const bool confirm = input->GetMenuConfirm();
    const int count = static_cast<int>(Buttons.size());
    if (count == 0) return;
    // Moving wins over confirm in the same frame. With four controls, 3 steps on to 0 and 0 steps
    // back to 3.
    if (navigation > 0.0f) {
        SelectedID = SelectedID + 1 >= count ? 0 : SelectedID + 1;
        ChangeSelection();
    } else if (navigation < 0.0f) {
        SelectedID = SelectedID - 1 < 0 ? count - 1 : SelectedID - 1;
        ChangeSelection();
    } else if (confirm && SelectedID >= 0 && SelectedID < count) {
        const ScreenButtons& entry = Buttons[static_cast<std::size_t>(SelectedID)];
        // The first one present fires: the button action, then the advert handler, then the
        // sprite's own UIButton.
        if (entry.ButtonEvent) {
            entry.ButtonEvent->OnControllerSelect();
        } else if (entry.IASHandler) {
            entry.IASHandler->OnControllerSelect();
        } else if (UIButton* button = entry.ButtonSprite
                                          ? entry.ButtonSprite->gameObject()->GetComponent<UIButton>()
                                          : nullptr) {
            // A control outside the action table (a settings row): its own click.
            button->OnClick();
        }
    }
}

}  // namespace game
