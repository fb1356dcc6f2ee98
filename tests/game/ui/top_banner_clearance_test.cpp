// The in-game display keeps clear of a banner at the top of the screen and
// moves back when the banner goes.
#include "game/ui/top_banner_clearance.hpp"

#include <cmath>

#include "../ads/ads_fixture.hpp"
#include "engine/platform/screen.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "sdk/ads/banner_view.hpp"

namespace {

using namespace engine;

class TopBannerClearanceTest : public testing_support::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        savedDpi = Screen::dpi;
        Screen::dpi = 160.0f;  // a point is a pixel
        GameObject* rootObject = scene->CreateGameObject("UI Root");
        root = rootObject->AddComponent<UIRoot>();
        widget = scene->CreateGameObject("Fuel Bar", rootObject->transform())->AddComponent<UISprite>();
        widget->topAnchor.Set(rootObject->transform(), 1.0f, -20);
        widget->bottomAnchor.Set(rootObject->transform(), 1.0f, -60);
        clearance = rootObject->AddComponent<game::TopBannerClearance>();
        clearance->Root = root;
        clearance->Widgets.emplace_back(widget);
        scene->Awaken();
    }
    void TearDown() override {
        Screen::dpi = savedDpi;
        AdsFixture::TearDown();
    }
    float savedDpi = 0.0f;
    UIRoot* root = nullptr;
    UISprite* widget = nullptr;
    game::TopBannerClearance* clearance = nullptr;
};

TEST_F(TopBannerClearanceTest, WidgetsMoveBelowATopBannerAndBackWhenItGoes) {
    auto top = sdk::BannerView::Create("unit", sdk::AdSize::Banner, sdk::AdPosition::Top);
    auto bottom = sdk::BannerView::Create("unit", sdk::AdSize::Banner, sdk::AdPosition::Bottom);
    top->LoadAd(sdk::AdRequest::Builder().Build());
    bottom->LoadAd(sdk::AdRequest::Builder().Build());
    StepSeconds(1.0);
    ASSERT_TRUE(top->IsOnScreen());

    // The 50-point banner's bottom edge plus the margin, less the layout's own 20 from the top.
    const float units = 50.0f * root->pixelSizeAdjustment();
    const int expected = clearance->ShiftFor(units);
    EXPECT_EQ(expected, static_cast<int>(std::ceil(units)) + clearance->Margin - clearance->LayoutTop);
    EXPECT_EQ(clearance->Shift(), expected);
    EXPECT_EQ(widget->topAnchor.absolute, -20 - expected);
    EXPECT_EQ(widget->bottomAnchor.absolute, -60 - expected);

    // A banner at the bottom alone moves nothing.
    top->Hide();
    StepSeconds(0.5);
    EXPECT_EQ(clearance->Shift(), 0);
    EXPECT_EQ(widget->topAnchor.absolute, -20);
    EXPECT_EQ(widget->bottomAnchor.absolute, -60);
}

}  // namespace
