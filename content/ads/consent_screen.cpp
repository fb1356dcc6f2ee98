/*
 * Builds the advert consent screen and connects it to the personalisation manager. Build lays out
 * the card, a faded-out preferences panel with a switch, and two action buttons, and keeps
 * pointers to the parts whose look depends on the player's choice. WireTo then hands those
 * pointers to the manager. Presses travel as button actions, whether they come from the widgets or
 * from the functions at the end, which press by code. The switch counts only while the manager
 * reports the preferences panel open.
 */
#include "content/ads/consent_screen.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_button.hpp"
#include "game/ui/button_handler.hpp"

namespace content {
namespace {

using namespace engine;
using game::PersonalisationManager;

constexpr const char* Explanation =
    "This game is free because it shows adverts. With your consent our advertising partners may use an "
    "identifier of this device to show adverts that suit you better. You can play either way.";

using game::ButtonHandler;
using Action = ButtonHandler::ButtonType;

// Lets the personalisation switch act only while the preferences panel is open.
class SwitchGate : public Component {
public:
    Ref<ButtonHandler> Switch;
    // Checks again on every update, and a missing manager counts as closed. It disables the
    // handler and not the shared game object, so this gate keeps updating and can enable the
    // switch again.
    void Update() override {
        PersonalisationManager* consent = PersonalisationManager::instance;
        if (Switch) Switch->SetEnabled(consent && consent->isManagePreferencesOpen);
    }
};

}  // namespace

// The result holds plain pointers into the widgets created under the given screen, so it is of use
// only while that screen exists.
ConsentScreen ConsentScreen::Build(UIKit& kit, Transform* screen) {
    ConsentScreen s;
    kit.FullScreen(screen, UIKit::Backdrop);
    Transform* card = kit.CardAt(screen, {0, 0}, 800, 560)->transform();
    kit.Label(card, "[b]Adverts and your data[/b]", 38, {0, 225}, 740, 56);
    kit.Label(card, Explanation, 24, {0, 145}, 700, 100)->SetColor(UIKit::Muted);

    // The preferences panel: faded out until "manage preferences" opens it.
    UISprite* panel = kit.CardAt(card, {0, -5}, 720, 180, 2);
    panel->SetColor(PersonalisationManager::EnabledBackground);
    // Comes after SetColor, because that colour brings an alpha of its own.
    panel->SetAlpha(0.0f);
    auto* tween = panel->gameObject()->AddComponent<TweenAlpha>();
    tween->from = 0.0f;
    tween->to = 1.0f;
    tween->duration = 0.25f;
    // Left disabled so the panel doesn't fade in by itself when the screen appears. Its start
    // value of 0 matches the panel's alpha, so there is no jump when it begins.
    tween->SetEnabled(false);
    UILabel* explanation =
        kit.Label(panel->transform(), PersonalisationManager::EnabledText, 22, {-90, 0}, 480, 140, 6);

    // The switch: a rounded track with the knob in one half.
    UISprite* track = kit.CardAt(panel->transform(), {250, 0}, 120, 64, 7);
    track->SetSpriteName("Button");
    track->SetColor(PersonalisationManager::EnabledTrack);
    UISprite* knob = kit.Icon(track->transform(), "Circle", {0, 0}, 56, Color::white(), 8);
    // The anchors keep the knob in the left half of the track: with a 120 by 64 track it spans x 0
    // to 60, and the insets of 4 leave 64 - 8 = 56 in height. Moving it to the other half means
    // changing the left and right fractions, not its position.
    knob->leftAnchor.Set(track->transform(), 0.0f, 0);
    knob->rightAnchor.Set(track->transform(), 0.5f, 0);
    knob->bottomAnchor.Set(track->transform(), 0.0f, 4);
    knob->topAnchor.Set(track->transform(), 1.0f, -4);
    auto* toggle = track->gameObject()->AddComponent<UIButton>();
    // Directs the button's visual feedback at the knob, so the track's colour stays free to show
    // the state of the choice.
    toggle->tweenTarget = knob;
    auto* toggleAction = track->gameObject()->AddComponent<ButtonHandler>();
    toggleAction->ButtonActionType = Action::AdPersonalisationTogglePersonalisation;
    // The switch sits on the faded-out panel: only an open panel takes it.
    track->gameObject()->AddComponent<SwitchGate>()->Switch = toggleAction;

    // The two buttons are 330 wide and centred at -195 and 195, which leaves 60 between them and
    // 40 to each edge of the 800 wide card.
    UISprite* manage = kit.ActionButton(card, "", {-195, -200}, 330, 96, UIKit::Neutral,
                                        Action::AdPersonalisationTogglePreferences);
    UISprite* go = kit.ActionButton(card, "", {195, -200}, 330, 96, UIKit::Go,
                                    Action::AdPersonalisationContinuePersonalised);
    UIKit::Navigate(screen->gameObject(), game::ScreenManager::ScreenType::AdPersonalisation,
                    {go, manage, track});
    s.ManagePreferencesLabel = UIKit::CaptionOf(manage);
    // The captions start with the manager's own texts, as the panel and track do with its
    // "enabled" colours, so the screen opens in a consistent state before the manager changes
    // anything.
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

// Copies pointers only, so call it on a screen returned by Build, and keep the widgets alive for
// as long as the manager uses them.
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
    ButtonHandler::Press(Action::AdPersonalisationContinuePersonalised);
}

void ConsentScreen::TogglePersonalisation() {
    PersonalisationManager* consent = PersonalisationManager::instance;
    // The gate disables the switch's own handler, but this press names only the action, so the
    // open-panel rule is checked here as well.
    if (!consent || !consent->isManagePreferencesOpen) return;
    ButtonHandler::Press(Action::AdPersonalisationTogglePersonalisation);
}

void ConsentScreen::TogglePreferences() {
    // Needs no open panel, unlike the switch, since this action is what opens it.
    ButtonHandler::Press(Action::AdPersonalisationTogglePreferences);
}

}  // namespace content
