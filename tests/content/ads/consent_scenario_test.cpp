// The whole game scene headless: the consent screen at the first start, the
// menu with its banner once the player continues, and what the next start
// shows.
#include "../../game/ads/ads_fixture.hpp"
#include "content/ads/consent_screen.hpp"
#include "content/game/game_scene.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "game/core/screen_manager.hpp"
#include "sdk/ads/ad_screen.hpp"

namespace {

using namespace testing_support;
using Screen = game::ScreenManager::ScreenType;

// Each Start and Stop pair plays one launch of the app. The fixture outlives the scene between
// them, so a second Start in the same test meets the answers stored by the first.
class ConsentScenarioTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        engine::AudioMixer::Main().Reset();
    }
    void TearDown() override {
        // Comes before the fixture's own teardown, because Stop still uses its loop.
        Stop();
        AdsFixture::TearDown();
        engine::AudioMixer::Main().Reset();
    }
    void Start() {
        game = content::GameScene::Build();
        loop->SetScene(game.World.get());
        StepSeconds(1.0);
    }
    void Stop() {
        // The loop lets go of the scene before the scene is destroyed, so it is not left with a
        // dangling pointer.
        loop->SetScene(nullptr);
        game.World.reset();
    }
    bool Showing(Screen s) const { return game.Screens->IsScreenActive(s); }

    content::GameScene game;
};

TEST_F(ConsentScenarioTest, FirstStartAsksThenTheMenuShowsTheBannerAndTheNextStartSkipsTheQuestion) {
    Start();
    EXPECT_TRUE(Showing(Screen::AdPersonalisation));
    EXPECT_TRUE(game::AdMob_Manager::instance->isAdMobInitialized());
    EXPECT_TRUE(sdk::AdScreen::Snapshot().Banners.empty());  // no banner over the question

    content::ConsentScreen::ContinuePersonalised();
    EXPECT_TRUE(Showing(Screen::Menu));
    EXPECT_FALSE(Showing(Screen::AdPersonalisation));
    StepSeconds(1.0);
    const auto screen = sdk::AdScreen::Snapshot();
    ASSERT_EQ(screen.Banners.size(), 1u);
    // Y counts down from the top, so Y plus the height equal to the screen height puts the banner
    // on the bottom edge.
    EXPECT_FLOAT_EQ(screen.Banners[0].Rect.Y + screen.Banners[0].Rect.Height, screen.HeightPoints);
    EXPECT_FLOAT_EQ(screen.Banners[0].Rect.Width, screen.WidthPoints);

    Stop();
    Start();
    EXPECT_TRUE(Showing(Screen::Menu));
    EXPECT_TRUE(game::AdMob_Manager::instance->isGrantedPersonalisation());
    // The newest ad request carries the choice: npa "1" asks for non-personalised ads, "0" does
    // not.
    EXPECT_EQ(sdk::MobileAds::Requests().back().Request.Extras.at("npa"), "0");
}

TEST_F(ConsentScenarioTest, DecliningOpensTheMenuButTheNextStartAsksAgain) {
    Start();
    content::ConsentScreen::TogglePreferences();
    // The switch starts on, so one toggle declines, and continuing then takes the switched-off
    // state.
    content::ConsentScreen::TogglePersonalisation();
    content::ConsentScreen::ContinuePersonalised();
    EXPECT_TRUE(Showing(Screen::Menu));
    StepSeconds(1.0);
    // Declining changes the kind of advert, not whether the banner appears.
    EXPECT_EQ(sdk::AdScreen::Snapshot().Banners.size(), 1u);
    Stop();
    Start();
    EXPECT_TRUE(Showing(Screen::AdPersonalisation));
    // The switch is back on while the latest request still says non-personalised: the default on
    // the screen does not count as consent until the player continues.
    EXPECT_TRUE(game::PersonalisationManager::instance->isPersonalisationEnabled);  // on again
    EXPECT_EQ(sdk::MobileAds::Requests().back().Request.Extras.at("npa"), "1");
}

}  // namespace
