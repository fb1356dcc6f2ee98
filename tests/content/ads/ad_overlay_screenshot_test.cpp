// The ads SDK's overlay drawn by OpenGL and read back: the banner at its
// anchored place and size in density points, an interstitial covering the
// window with its close button, the rewarded countdown. Skipped without a
// display or OpenGL. With DRIVE_SCREENSHOT_DIR set the pictures are kept.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../game/ads/ads_fixture.hpp"
#include "content/ads/consent_screen.hpp"
#include "engine/platform/screen.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/png_codec.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"
#include "sdk/ads/ad_overlay.hpp"
#include "sdk/ads/ad_screen.hpp"

namespace {

using namespace engine;
using game::AdMob_Manager;
using namespace testing_support;

class AdOverlayScreenshotTest : public AdsFixture {
protected:
    void SetUp() override {
        if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
        AdsFixture::SetUp();
        WindowOptions options;
        options.title = "ads overlay";
        options.width = 800;
        options.height = 480;
        window = SdlWindow::Open(options, loop.get());
        ASSERT_NE(window, nullptr);
        renderer = CreateRenderer(false);
        if (renderer->isHeadless()) GTEST_SKIP() << "no OpenGL renderer";
        renderer->SetViewportSize(window->pixelWidth(), window->pixelHeight());
        loop->AddModule(window.get());
        loop->AddModule(renderer.get());
        Screen::dpi = 160.0f;  // one point is one pixel
        const char* dir = std::getenv("DRIVE_SCREENSHOT_DIR");
        keepDir = dir ? dir : "";
        scene->CreateGameObject("Camera")->AddComponent<Camera>();
        sdk::AdOverlay::AddTo(*scene);
        ads = AddAdManager([](AdMob_Manager& m) { m.useInterstitialWaitScreen = false; });
        StepSeconds(1.0);
    }
    void TearDown() override {
        if (!loop) return;  // skipped before the fixture was set up
        loop->SetScene(nullptr);
        if (renderer) loop->RemoveModule(renderer.get());
        if (window) loop->RemoveModule(window.get());
        renderer.reset();
        window.reset();
        Screen::width = 1280;
        Screen::height = 720;
        Screen::dpi = 96.0f;
        AdsFixture::TearDown();
    }

    DecodedImage Shoot(const std::string& name) {
        Step(3);
        const std::filesystem::path folder = keepDir.empty() ? testing::TempDir() : keepDir;
        const std::filesystem::path file = folder / ("ads_" + name + ".png");
        EXPECT_TRUE(renderer->SaveScreenshot(file.string()));
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        DecodedImage img;
        std::string error;
        EXPECT_TRUE(PngCodec::Decode(bytes, 4096, img, error)) << error;
        if (keepDir.empty()) std::filesystem::remove(file);
        return img;
    }
    // The pixel at (x, y) pixels from the top-left.
    static Color32 At(const DecodedImage& img, int x, int y) {
        return img.pixels[static_cast<std::size_t>(y) * img.width + x];
    }
    static bool Light(Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; }
    // The game's picture: neither a banner nor a full-screen advert.
    static bool Game(Color32 c) { return !Light(c) && !Navy(c); }
    static bool Navy(Color32 c) { return c.b < 80 && c.r < 40 && c.g < 40; }

    AdMob_Manager* ads = nullptr;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Renderer> renderer;
    std::string keepDir;
};

TEST_F(AdOverlayScreenshotTest, BannersSitAtTheirPlaceInPointsAndInterstitialsCoverTheWindow) {
    const int w = Screen::width;
    const int h = Screen::height;
    ASSERT_GT(w, 0);
    // Nothing shown yet: the game's own picture.
    DecodedImage img = Shoot("none");
    EXPECT_TRUE(Game(At(img, 10, h - 10)));

    // A smart banner at the bottom: the full width, 50 points high on this screen.
    ads->LoadBannerAd(sdk::AdSize::SmartBanner, sdk::AdPosition::Bottom, true);
    img = Shoot("banner_bottom");
    EXPECT_TRUE(Light(At(img, 20, h - 4)));
    EXPECT_TRUE(Light(At(img, w - 20, h - 45)));
    EXPECT_TRUE(Game(At(img, w / 2, h - 60)));
    EXPECT_TRUE(Game(At(img, 10, 10)));

    // A medium rectangle at (40, 30) points.
    ads->LoadBannerAd(sdk::AdSize::MediumRectangle, 40, 30, true);
    StepSeconds(1.0);
    img = Shoot("medium_rectangle");
    EXPECT_TRUE(Light(At(img, 60, 250)));
    EXPECT_TRUE(Light(At(img, 320, 260)));
    EXPECT_TRUE(Game(At(img, 350, 290)));
    EXPECT_TRUE(Game(At(img, 30, 20)));

    // An interstitial over everything, closed by its button.
    ads->ShowInterstitialAd(false);
    StepSeconds(0.2);
    img = Shoot("interstitial");
    EXPECT_TRUE(Navy(At(img, 5, 5)));
    EXPECT_TRUE(Navy(At(img, w - 5, h - 5)));
    EXPECT_TRUE(Navy(At(img, 60, 250)));      // over the banner too
    EXPECT_TRUE(Light(At(img, w - 48, 28)));  // the close button, above its cross
    sdk::AdScreen::FullScreen()->Close();
    StepSeconds(0.2);
    img = Shoot("after_interstitial");
    EXPECT_TRUE(Light(At(img, 60, 250)));

    // The rewarded countdown.
    ads->ShowRewardAd();
    StepSeconds(1.0);
    img = Shoot("rewarded");
    EXPECT_TRUE(Navy(At(img, 5, 5)));
}

// The consent screen with its preferences panel open and the switch turned off.
TEST_F(AdOverlayScreenshotTest, TheConsentPanelTakesTheSwitchedOffLook) {
    GameObject* uiRoot = scene->CreateGameObject("UI");
    uiRoot->AddComponent<UIRoot>();
    scene->CreateGameObject("UI Camera", uiRoot->transform())->AddComponent<UICamera>();
    GameObject* panel = scene->CreateGameObject("Consent", uiRoot->transform());
    panel->AddComponent<UIPanel>();
    content::UIKit kit{*scene, uiRoot->transform()};
    const content::ConsentScreen widgets = content::ConsentScreen::Build(kit, panel->transform());
    auto* consent = scene->CreateGameObject("Consent Manager")->AddComponent<game::PersonalisationManager>();
    widgets.WireTo(*consent);
    const int w = Screen::width;
    const int h = Screen::height;
    auto px = [&](float ux, float uy) {  // UI units from the centre of the 720-unit-high screen
        const float scale = static_cast<float>(h) / 720.0f;
        return std::make_pair(static_cast<int>(w / 2 + ux * scale), static_cast<int>(h / 2 - uy * scale));
    };
    auto at = [&](const DecodedImage& img, float ux, float uy) {
        const auto [x, y] = px(ux, uy);
        return At(img, x, y);
    };
    auto reddish = [](Color32 c) { return c.r > c.g + 60 && c.r > c.b + 60; };
    auto greenish = [](Color32 c) { return c.g > c.r + 60 && c.g > c.b + 40; };

    DecodedImage img = Shoot("consent_closed");
    EXPECT_FALSE(greenish(at(img, -330, 60)));  // the panel is faded out
    content::ConsentScreen::TogglePreferences();
    StepSeconds(0.5);
    img = Shoot("consent_open");
    EXPECT_TRUE(greenish(at(img, -330, 60)));
    content::ConsentScreen::TogglePersonalisation();
    img = Shoot("consent_off");
    EXPECT_TRUE(reddish(at(img, -330, 60)));
    EXPECT_TRUE(Light(at(img, 290, -5)));    // the knob in the right half of the track
    EXPECT_TRUE(reddish(at(img, 210, -5)));  // the track's left half
}

}  // namespace
