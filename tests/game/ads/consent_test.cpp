// The consent screen: the consent manager's switch and panel, and what the
// continue button stores for the ad manager.
#include "ads_fixture.hpp"
#include "content/ads/consent_screen.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/ui/ui_root.hpp"
#include "game/ads/personalisation_manager.hpp"
#include "game/core/screen_manager.hpp"

namespace {

using game::AdMob_Manager;
using game::PersonalisationManager;
using game::ScreenManager;
using namespace testing_support;

// Each test calls Build() itself, and the pointers and widgets below are unset until then. The
// tests press buttons through ConsentScreen's static functions and read the result from the
// managers, the widgets and the recorded advert requests.
class ConsentTest : public AdsFixture {
protected:
    using Screen = ScreenManager::ScreenType;

    // Puts the ad, consent and screen managers on one object, builds the widgets, wires them to
    // the consent manager and only then awakens the scene, so the managers start with their
    // references in place.
    void Build() {
        ads = AddAdManagerObject();
        auto* services = ads->gameObject();
        consent = services->AddComponent<PersonalisationManager>();
        screens = services->AddComponent<ScreenManager>();
        engine::GameObject* uiRoot = scene->CreateGameObject("UI");
        uiRoot->AddComponent<engine::UIRoot>();
        // The panels are pushed in the order of their numbers, so a position in ScreenObj is a
        // screen number. The consent widgets go into panel 10 below.
        for (int i = 0; i < ScreenManager::ScreenCount; ++i) {
            engine::GameObject* panel =
                scene->CreateGameObject("Screen " + std::to_string(i), uiRoot->transform());
            panel->SetActive(false);
            screens->ScreenObj.push_back(panel);
        }
        content::UIKit kit{*scene, uiRoot->transform()};
        widgets = content::ConsentScreen::Build(kit, screens->ScreenObj[10]->transform());
        widgets.WireTo(*consent);
        scene->Awaken();
        // Game time for the first adverts to be requested while no consent is stored; the tests
        // compare later requests with these.
        StepSeconds(1.0);
        consent->ShowAdPersonalisationScreen();
    }
    AdMob_Manager* AddAdManagerObject() {
        scene->CreateGameObject("Firebase")->AddComponent<game::FirebaseManager>();
        return scene->CreateGameObject("Services")->AddComponent<AdMob_Manager>();
    }
    bool ConsentShowing() const { return screens->IsScreenActive(Screen::AdPersonalisation); }
    // Gives the "npa" extra of the newest request, or an empty text when there was none. A request
    // without that extra makes at() throw, which fails the test.
    std::string LastNpa() {
        const auto requests = sdk::MobileAds::Requests();
        return requests.empty() ? "" : requests.back().Request.Extras.at("npa");
    }

    AdMob_Manager* ads = nullptr;
    PersonalisationManager* consent = nullptr;
    ScreenManager* screens = nullptr;
    content::ConsentScreen widgets;
};

// The look with the switch on, used for the first display and again after switching off and on.
// Colours are compared exactly, since they are set values and not the end of a fade. Anchors 0 to
// 0.5 put the knob on the left half of the track.
void ExpectOnLook(const content::ConsentScreen& w) {
    EXPECT_EQ(w.PreferencesLabel->text(), PersonalisationManager::EnabledText);
    EXPECT_EQ(w.ContinueLabel->text(), "[FFFF00][b]AGREE & CONTINUE[-]\n[sup]PERSONALISED[/B][/sup]");
    EXPECT_EQ(w.PreferencesBackground->color().r, 0.1803922f);
    EXPECT_EQ(w.PreferencesBackground->color().g, 0.654902f);
    EXPECT_EQ(w.SwitchTrack->color().g, 0.764151f);
    EXPECT_EQ(w.SwitchKnob->leftAnchor.relative, 0.0f);
    EXPECT_EQ(w.SwitchKnob->rightAnchor.relative, 0.5f);
}

// The switch and the grant are separate states: the switch starts on, but nothing is granted until
// the continue button is pressed, so requests made behind the screen still carry "1".
TEST_F(ConsentTest, FirstStartShowsTheScreenWithTheSwitchOn) {
    Build();
    EXPECT_TRUE(ConsentShowing());
    EXPECT_FALSE(ads->isGrantedPersonalisation());
    EXPECT_TRUE(consent->IsPersonalisationEnabled());
    EXPECT_FALSE(consent->isManagePreferencesOpen);
    ExpectOnLook(widgets);
    EXPECT_EQ(widgets.ManagePreferencesLabel->text(), "[FFFF00]MANAGE[-]\n[sup]PREFERENCES[/sup]");
    EXPECT_EQ(LastNpa(), "1");
}

// The button text changes in the same call as the toggle, before a frame runs, while the
// background's alpha needs frames to reach its end; half a second is enough for the fade in both
// directions.
TEST_F(ConsentTest, ThePanelOpensAndClosesWithItsButtonText) {
    Build();
    content::ConsentScreen::TogglePreferences();
    EXPECT_TRUE(consent->isManagePreferencesOpen);
    EXPECT_EQ(widgets.ManagePreferencesLabel->text(), "[FFFF00]CLOSE[-]\n[sup]PREFERENCES[/sup]");
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(widgets.PreferencesBackground->alpha(), 1.0f);
    content::ConsentScreen::TogglePreferences();
    EXPECT_FALSE(consent->isManagePreferencesOpen);
    EXPECT_EQ(widgets.ManagePreferencesLabel->text(), "[FFFF00]MANAGE[-]\n[sup]PREFERENCES[/sup]");
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(widgets.PreferencesBackground->alpha(), 0.0f);
}

TEST_F(ConsentTest, SwitchingOffRestylesThePanelAndTwiceRestoresIt) {
    Build();
    content::ConsentScreen::TogglePersonalisation();  // the panel is closed: the hidden switch does nothing
    EXPECT_TRUE(consent->isPersonalisationEnabled);
    content::ConsentScreen::TogglePreferences();
    content::ConsentScreen::TogglePersonalisation();
    EXPECT_FALSE(consent->isPersonalisationEnabled);
    EXPECT_EQ(widgets.PreferencesLabel->text(), PersonalisationManager::DisabledText);
    EXPECT_EQ(widgets.ContinueLabel->text(),
              "[FFFF00][b]DECLINE & CONTINUE[-]\n[sup]UNPERSONALISED[/B][/sup]");
    // The strong channel moves from green to red: 0.654902 was the green value of the look with
    // the switch on.
    EXPECT_EQ(widgets.PreferencesBackground->color().r, 0.654902f);
    EXPECT_EQ(widgets.SwitchTrack->color().r, 0.7647059f);
    EXPECT_EQ(widgets.SwitchKnob->leftAnchor.relative, 0.5f);
    EXPECT_EQ(widgets.SwitchKnob->rightAnchor.relative, 1.0f);
    // The knob moved at once to the right half of the track.
    EXPECT_GT(widgets.SwitchKnob->transform()->localPosition().x, 0.0f);

    content::ConsentScreen::TogglePersonalisation();
    EXPECT_TRUE(consent->isPersonalisationEnabled);
    ExpectOnLook(widgets);
    EXPECT_LT(widgets.SwitchKnob->transform()->localPosition().x, 0.0f);
}

// Follows the consent from the button to the ad manager, the stored preference, the next advert
// request and a freshly created manager.
TEST_F(ConsentTest, ContinuingWithTheSwitchOnGrantsConsentForLaterRequestsAndRuns) {
    Build();
    content::ConsentScreen::ContinuePersonalised();
    EXPECT_FALSE(ConsentShowing());
    EXPECT_TRUE(ads->isGrantedPersonalisation());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AdMob_Manager::PREF_PERSONALISATION, 0), 1);

    // Adverts loaded before keep their request; the next load carries the consent.
    const std::size_t before = sdk::MobileAds::Requests().size();
    ads->LoadBannerAd(sdk::AdSize::MediumRectangle, sdk::AdPosition::Center, true);
    StepSeconds(1.0);
    const auto requests = sdk::MobileAds::Requests();
    // Without a new request, back() would be one of the old ones and the checks after it would
    // test the wrong load.
    ASSERT_GT(requests.size(), before);
    EXPECT_EQ(requests.back().Request.Extras.at("npa"), "0");
    EXPECT_TRUE(requests.back().MediatedNetworkConsent);
    // The first `before` entries are the requests made ahead of the consent; they must still read
    // "1".
    for (std::size_t i = 0; i < before; ++i) {
        EXPECT_EQ(requests[i].Request.Extras.at("npa"), "1");
        EXPECT_FALSE(requests[i].MediatedNetworkConsent);
    }

    // The next run reads it back.
    auto* next = scene->CreateGameObject("Next run")->AddComponent<AdMob_Manager>();
    EXPECT_TRUE(next->isGrantedPersonalisation());
}

// A decline leaves the key absent instead of writing a 0, so the stored state is the same as
// before the first answer.
TEST_F(ConsentTest, DecliningStoresNothingAndRequestsStayUnpersonalised) {
    Build();
    content::ConsentScreen::TogglePreferences();
    content::ConsentScreen::TogglePersonalisation();
    content::ConsentScreen::ContinuePersonalised();
    EXPECT_FALSE(ConsentShowing());
    EXPECT_FALSE(ads->isGrantedPersonalisation());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(AdMob_Manager::PREF_PERSONALISATION));
    ads->LoadBannerAd(sdk::AdSize::MediumRectangle, sdk::AdPosition::Center, true);
    StepSeconds(1.0);
    EXPECT_EQ(LastNpa(), "1");
    EXPECT_FALSE(sdk::MobileAds::Requests().back().MediatedNetworkConsent);
    auto* next = scene->CreateGameObject("Next run")->AddComponent<AdMob_Manager>();
    EXPECT_FALSE(next->isGrantedPersonalisation());
}

}  // namespace
