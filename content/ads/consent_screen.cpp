#include "content/ads/consent_screen.hpp"

#include "engine/ui/ui_button.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/platform/jar_loader.hpp"

namespace content {
namespace {

using namespace engine;
using game::PersonalisationManager;

constexpr const char* Explanation =
    "This game is free because it shows adverts. With your consent our advertising partners may use an "
    "identifier of this device to show adverts that suit you better. You can play either way.";

}  // namespace

ConsentScreen ConsentScreen::Build(UIKit& kit, Transform* screen) {
    ConsentScreen s;
    kit.FullScreen(screen, UIKit::Backdrop);
    Transform* card = kit.CardAt(screen, {0, 0}, 800, 560)->transform();
    kit.Label(card, "[b]Adverts and your data[/b]", 38, {0, 225}, 740, 56);
    kit.Label(card, Explanation, 24, {0, 145}, 700, 100)->SetColor(UIKit::Muted);

    // The preferences panel: faded out until "manage preferences" opens it.
    UISprite* panel = kit.CardAt(card, {0, -5}, 720, 180, 2);
    panel->SetColor(PersonalisationManager::EnabledBackground);
    panel->SetAlpha(0.0f);
    auto* tween = panel->gameObject()->AddComponent<TweenAlpha>();
    tween->from = 0.0f;
    tween->to = 1.0f;
    tween->duration = 0.25f;
    tween->SetEnabled(false);
    UILabel* explanation =
        kit.Label(panel->transform(), PersonalisationManager::EnabledText, 22, {-90, 0}, 480, 140, 6);

    // The switch: a rounded track with the knob in one half.
    UISprite* track = kit.CardAt(panel->transform(), {250, 0}, 120, 64, 7);
    track->SetSpriteName("Button");
    track->SetColor(PersonalisationManager::EnabledTrack);
    UISprite* knob = kit.Icon(track->transform(), "Circle", {0, 0}, 56, Color::white(), 8);
    knob->leftAnchor.Set(track->transform(), 0.0f, 0);
    knob->rightAnchor.Set(track->transform(), 0.5f, 0);
    knob->bottomAnchor.Set(track->transform(), 0.0f, 4);
    knob->topAnchor.Set(track->transform(), 1.0f, -4);
    auto* toggle = track->gameObject()->AddComponent<UIButton>();
    toggle->tweenTarget = knob;
    toggle->onClick.push_back(TogglePersonalisation);

    UISprite* manage = kit.Button(card, "", {-195, -200}, 330, 96, UIKit::Neutral, TogglePreferences);
    UISprite* go = kit.Button(card, "", {195, -200}, 330, 96, UIKit::Go, ContinuePersonalised);
    s.ManagePreferencesLabel = UIKit::CaptionOf(manage);
    s.ManagePreferencesLabel->SetText(PersonalisationManager::ManageText);
    s.ContinueLabel = UIKit::CaptionOf(go);
    s.ContinueLabel->SetText(PersonalisationManager::AgreeText);

    s.PreferencesTween = tween;
    s.PreferencesBackground = panel;
    s.PreferencesLabel = explanation;
    s.SwitchKnob = knob;
    s.SwitchTrack = track;
    return s;
}

void ConsentScreen::WireTo(PersonalisationManager& m) const {
    m.personalisationSettingsTween = PreferencesTween;
    m.personalisationSettingsBackground = PreferencesBackground;
    m.personalisationSettingsLabel = PreferencesLabel;
    m.personalisationSliderForeground = SwitchKnob;
    m.personalisationSliderBackground = SwitchTrack;
    m.continueButtonLabel = ContinueLabel;
    m.managePreferencesButtonLabel = ManagePreferencesLabel;
}

void ConsentScreen::ContinuePersonalised() {
    PersonalisationManager* consent = PersonalisationManager::instance;
    if (consent && consent->isPersonalisationEnabled) {
        if (game::AdMob_Manager* ads = game::AdMob_Manager::instance) ads->SetPersonalisationGranted(true);
    }
    if (consent) consent->HideAdPersonalisationScreen();
    if (game::GameManager* gm = game::GameManager::Instance) gm->ContinuePastAdPersonalisation();
    game::JarLoader::DoHapticFeedback(1);
}

void ConsentScreen::TogglePersonalisation() {
    PersonalisationManager* consent = PersonalisationManager::instance;
    // The switch sits on the faded-out panel: only an open panel takes it.
    if (!consent || !consent->isManagePreferencesOpen) return;
    consent->OnPreferenceToggled();
    game::JarLoader::DoHapticFeedback(1);
}

void ConsentScreen::TogglePreferences() {
    if (PersonalisationManager* consent = PersonalisationManager::instance)
        consent->OnManagePreferencesClicked();
    game::JarLoader::DoHapticFeedback(1);
}

}  // namespace content
