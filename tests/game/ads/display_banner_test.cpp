// The advert placeholders take the medium rectangle's size on this
// device: 300 x 250 points at the bridge's density, 160 when it has none.
#include "../platform/platform_fixture.hpp"
#include "engine/platform/screen.hpp"
#include "engine/ui/ui_texture.hpp"
#include "game/ads/display_square_google_banner_self_pos.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

// Checks the placeholder's size alone, with no ad manager set up by the tests. Each test sets the
// density first and then calls Placeholder().
class DisplayBannerTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        AddManagers();
        Settle();
    }
    // The density is static and outlives the test, so a test that left 0 behind would change the
    // sizes in later ones.
    void TearDown() override {
        Screen::dpi = savedDpi;
        PlatformFixture::TearDown();
    }
    // The object is inactive while its components are added, so the banner component is first
    // enabled with the texture it sizes already beside it. The size is worked out within this
    // call, so the density must be set before it.
    UIWidget* Placeholder() {
        GameObject* go = scene->CreateGameObject("Square");
        go->SetActive(false);
        auto* widget = go->AddComponent<UITexture>();
        go->AddComponent<DisplaySquareGoogleBannerSelfPos>();
        go->SetActive(true);
        scene->Awaken();
        return widget;
    }

    // Initialised when the fixture is constructed, ahead of the test body, so it holds the density
    // from before the test.
    float savedDpi = Screen::dpi;
};

// 320 / 160 gives 2 pixels a point, so 300 x 250 points become 600 x 500. A usable density must
// not be reported.
TEST_F(DisplayBannerTest, Density320DoublesTheAdvertsPointSize) {
    Screen::dpi = 320.0f;
    const UIWidget* widget = Placeholder();
    EXPECT_EQ(widget->width(), 600);
    EXPECT_EQ(widget->height(), 500);
    EXPECT_TRUE(JournalCalls("crashlytics", "log").empty());
}

// With the default of 160 a point is one pixel, so the size stays 300 x 250. The report is
// expected exactly once.
TEST_F(DisplayBannerTest, NoDensityIsReportedAndFallsBackTo160) {
    Screen::dpi = 0.0f;
    const UIWidget* widget = Placeholder();
    EXPECT_EQ(widget->width(), 300);
    EXPECT_EQ(widget->height(), 250);
    const auto reports = JournalCalls("crashlytics", "log");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["message"], "DPI checks failed! Falling back to default!");
}

// 2.5 lies between 2 and 3 and goes to 2, 3.5 goes to 4, and -0.5 goes to 0. Rounding halves away
// from zero would give 3, 4 and -1. 187.6 is no half and goes to the nearest number.
TEST(DisplayBannerRounding, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(DisplayBannerPlaceholder::Round(2.5f), 2);
    EXPECT_EQ(DisplayBannerPlaceholder::Round(3.5f), 4);
    EXPECT_EQ(DisplayBannerPlaceholder::Round(-0.5f), 0);
    EXPECT_EQ(DisplayBannerPlaceholder::Round(187.6f), 188);
}

}  // namespace

#include "../ads/ads_fixture.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_root.hpp"
#include "game/core/game_manager.hpp"
#include "sdk/ads/ad_screen.hpp"

namespace {

using namespace engine;
using namespace game;

// Runs the placeholder together with the ad manager, to see where the advert itself ends up on the
// screen.
class SquarePlacementTest : public testing_support::AdsFixture {
protected:
    void TearDown() override {
        Screen::dpi = savedDpi;
        AdsFixture::TearDown();
    }
    float savedDpi = Screen::dpi;
};

TEST_F(SquarePlacementTest, TheAdvertIsRequestedAtTheWidgetsTopLeftCornerInPoints) {
    Screen::width = 1280;
    Screen::height = 720;
    Screen::dpi = 320.0f;
    AdMob_Manager* ads = AddAdManager();
    GameObject* uiObject = scene->CreateGameObject("UI");
    auto* root = uiObject->AddComponent<UIRoot>();
    auto* camera = scene->CreateGameObject("UI Camera", uiObject->transform())->AddComponent<UICamera>();
    auto* gm = scene->CreateGameObject("Game")->AddComponent<GameManager>();
    gm->InterfaceRoot = root;
    gm->InterfaceCamera = camera;
    // Left edge 100 units in, top 60 units down: (50, 30) points at 2 pixels a point.
    GameObject* go = scene->CreateGameObject("Square", uiObject->transform());
    // Kept inactive until the anchors are set and the scene has run for a second, so that the
    // request is made with the final layout and with the managers already started.
    go->SetActive(false);
    auto* widget = go->AddComponent<UITexture>();
    widget->leftAnchor.Set(uiObject->transform(), 0.0f, 100);
    widget->topAnchor.Set(uiObject->transform(), 1.0f, -60);
    go->AddComponent<DisplaySquareGoogleBannerSelfPos>();
    scene->Awaken();
    StepSeconds(1.0);

    go->SetActive(true);
    EXPECT_EQ(widget->width(), 600);  // 300 x 250 points, one unit a pixel on a 720-pixel screen
    EXPECT_EQ(widget->height(), 500);
    StepSeconds(1.5);
    auto banners = sdk::AdScreen::Snapshot().Banners;
    // Stops the test here if there is no banner, as banners[0] would then be out of range.
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_FLOAT_EQ(banners[0].Rect.X, 50.0f);
    EXPECT_FLOAT_EQ(banners[0].Rect.Y, 30.0f);
    EXPECT_FLOAT_EQ(banners[0].Rect.Width, 300.0f);
    EXPECT_FLOAT_EQ(banners[0].Rect.Height, 250.0f);

    // Shown again with the same layout: the same request, so the view stays and is not reloaded.
    const auto view = ads->adMobBanner();
    go->SetActive(false);
    go->SetActive(true);
    StepSeconds(1.5);
    EXPECT_EQ(ads->adMobBanner(), view);
    banners = sdk::AdScreen::Snapshot().Banners;
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_FLOAT_EQ(banners[0].Rect.X, 50.0f);
    EXPECT_FLOAT_EQ(banners[0].Rect.Y, 30.0f);
}

}  // namespace
