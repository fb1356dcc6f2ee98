#pragma once
// Drives the advert-personalisation consent screen: its switch, the
// collapsible preferences panel and the texts that follow the switch. The
// decision itself is stored by the ad manager (SetPersonalisationGranted),
// which sends it with every advert request.
#include "engine/core/component.hpp"
#include "engine/ui/tween_alpha.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "engine/ui/ui_widget.hpp"

namespace game {

class PersonalisationManager : public engine::Component {
public:
    // The first one created is kept.
    static PersonalisationManager* instance;

    engine::Ref<engine::TweenAlpha> personalisationSettingsTween;
    engine::Ref<engine::UISprite> personalisationSettingsBackground;
    engine::Ref<engine::UILabel> personalisationSettingsLabel;
    engine::Ref<engine::UIWidget> personalisationSliderForeground;
    engine::Ref<engine::UIWidget> personalisationSliderBackground;
    engine::Ref<engine::UILabel> continueButtonLabel;
    engine::Ref<engine::UILabel> managePreferencesButtonLabel;

    bool isManagePreferencesOpen = false;
    bool isPersonalisationEnabled = true;

    static constexpr const char* ManageText = "[FFFF00]MANAGE[-]\n[sup]PREFERENCES[/sup]";
    static constexpr const char* CloseText = "[FFFF00]CLOSE[-]\n[sup]PREFERENCES[/sup]";
    static constexpr const char* EnabledText =
        "Awesome! Personalisation is currently enabled, this allows us to deliver relavent personalised "
        "content "
        "and improve the game!";
    static constexpr const char* DisabledText =
        "Oh no! Personalisation is currently disabled, content delivered to you won't be personalised; "
        "negatively affecting your experience!";
    static constexpr const char* AgreeText = "[FFFF00][b]AGREE & CONTINUE[-]\n[sup]PERSONALISED[/B][/sup]";
    static constexpr const char* DeclineText =
        "[FFFF00][b]DECLINE & CONTINUE[-]\n[sup]UNPERSONALISED[/B][/sup]";
    static constexpr engine::Color EnabledBackground{0.1803922f, 0.654902f, 0.2335321f, 1.0f};
    static constexpr engine::Color DisabledBackground{0.654902f, 0.2068862f, 0.1803922f, 1.0f};
    static constexpr engine::Color EnabledTrack{0.268698f, 0.764151f, 0.1477839f, 1.0f};
    static constexpr engine::Color DisabledTrack{0.7647059f, 0.2293955f, 0.1490196f, 1.0f};

    // Opens the consent screen, closing the others; hides it.
    void ShowAdPersonalisationScreen();
    void HideAdPersonalisationScreen();
    bool IsPersonalisationEnabled() const { return isPersonalisationEnabled; }
    // Opens or closes the preferences panel.
    void OnManagePreferencesClicked();
    // Flips the switch and restyles the panel.
    void OnPreferenceToggled();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
