/*
 * Handles the buttons of the consent screen: two methods ask ScreenManager to show or hide it, and
 * two click handlers flip a flag and restyle the widgets from its new value. The flags live in the
 * component, and nothing here saves or sends the choice. A widget reference that is not set only
 * drops its own part of the restyling.
 */
#include "game/ads/personalisation_manager.hpp"

#include "game/core/screen_manager.hpp"

namespace game {

PersonalisationManager* PersonalisationManager::instance = nullptr;

void PersonalisationManager::Awake() {
    if (!instance) instance = this;
}

void PersonalisationManager::OnDestroy() {
    // Only the kept instance clears the pointer, so destroying a later duplicate leaves it in
    // place.
    if (instance == this) instance = nullptr;
}

void PersonalisationManager::ShowAdPersonalisationScreen() {
    if (ScreenManager* screens = ScreenManager::Instance) {
        screens->SetScreen(ScreenManager::ScreenType::AdPersonalisation, true);
    }
}

void PersonalisationManager::HideAdPersonalisationScreen() {
    if (ScreenManager* screens = ScreenManager::Instance) {
        screens->HideScreen(ScreenManager::ScreenType::AdPersonalisation);
    }
}

void PersonalisationManager::OnManagePreferencesClicked() {
    // Flipped first, so the tween and the label below follow the new state: a click on the closed
    // panel plays forward and shows CloseText.
    isManagePreferencesOpen = !isManagePreferencesOpen;
    if (personalisationSettingsTween) {
        if (isManagePreferencesOpen) {
            personalisationSettingsTween->PlayForward();
        } else {
            personalisationSettingsTween->PlayReverse();
        }
    }
    if (managePreferencesButtonLabel) {
        managePreferencesButtonLabel->SetText(isManagePreferencesOpen ? CloseText : ManageText);
    }
}

void PersonalisationManager::OnPreferenceToggled() {
    isPersonalisationEnabled = !isPersonalisationEnabled;
    const bool on = isPersonalisationEnabled;
    if (personalisationSettingsBackground) {
        personalisationSettingsBackground->SetColor(on ? EnabledBackground : DisabledBackground);
    }
    if (personalisationSettingsLabel) personalisationSettingsLabel->SetText(on ? EnabledText : DisabledText);
    if (engine::UIWidget* knob = personalisationSliderForeground.get()) {
        // The knob sits in the left half of the track when on, the right half when off.
        knob->leftAnchor.relative = on ? 0.0f : 0.5f;
        // With no absolute offset the edges lie exactly on the fractions: on a track 200 wide, 0
        // to 100 when on and 100 to 200 when off.
        knob->leftAnchor.absolute = 0;
        knob->rightAnchor.relative = on ? 0.5f : 1.0f;
        knob->rightAnchor.absolute = 0;
        knob->ResetAndUpdateAnchors();
    }
    if (personalisationSliderBackground) {
        personalisationSliderBackground->SetColor(on ? EnabledTrack : DisabledTrack);
    }
    if (continueButtonLabel) continueButtonLabel->SetText(on ? AgreeText : DeclineText);
}

}  // namespace game
