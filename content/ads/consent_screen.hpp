#pragma once
// The advert-personalisation consent screen: a card with the explanation,
// the collapsible preferences panel with the personalisation switch, the
// manage-preferences button and the continue button. Its widgets are
// handed to the consent manager, which drives them.
#include "content/game/ui_kit.hpp"
#include "game/ads/personalisation_manager.hpp"

namespace content {

struct ConsentScreen {
    engine::TweenAlpha* PreferencesTween = nullptr;
    engine::UISprite* PreferencesBackground = nullptr;
    engine::UILabel* PreferencesLabel = nullptr;
    engine::UISprite* SwitchKnob = nullptr;
    engine::UISprite* SwitchTrack = nullptr;
    engine::UILabel* ContinueLabel = nullptr;
    engine::UILabel* ManagePreferencesLabel = nullptr;

    // Builds it into the screen's panel.
    static ConsentScreen Build(UIKit& kit, engine::Transform* screen);
    // Hands the widgets to the manager's fields.
    void WireTo(game::PersonalisationManager& manager) const;

    // The three button actions of the screen, as a tap performs them (the
    // switch only while the preferences panel is open).
    static void ContinuePersonalised();
    static void TogglePersonalisation();
    static void TogglePreferences();
};

}  // namespace content
