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

class DisplayBannerTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        AddManagers();
        Settle();
    }
    void TearDown() override {
        Screen::dpi = savedDpi;
        PlatformFixture::TearDown();
    }
    UIWidget* Placeholder() {
        GameObject* go = scene->CreateGameObject("Square");
        go->SetActive(false);
        auto* widget = go->AddComponent<UITexture>();
        go->AddComponent<DisplaySquareGoogleBannerSelfPos>();
        go->SetActive(true);
        scene->Awaken();
        return widget;
    }

    float savedDpi = Screen::dpi;
};

TEST_F(DisplayBannerTest, Density320DoublesTheAdvertsPointSize) {
    Screen::dpi = 320.0f;
    const UIWidget* widget = Placeholder();
    EXPECT_EQ(widget->width(), 600);
    EXPECT_EQ(widget->height(), 500);
    EXPECT_TRUE(JournalCalls("crashlytics", "log").empty());
}

TEST_F(DisplayBannerTest, NoDensityIsReportedAndFallsBackTo160) {
    Screen::dpi = 0.0f;
    const UIWidget* widget = Placeholder();
    EXPECT_EQ(widget->width(), 300);
    EXPECT_EQ(widget->height(), 250);
    const auto reports = JournalCalls("crashlytics", "log");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["message"], "DPI checks failed! Falling back to default!");
}

TEST(DisplayBannerRounding, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(DisplayBannerPlaceholder::Round(2.5f), 2);
    EXPECT_EQ(DisplayBannerPlaceholder::Round(3.5f), 4);
    EXPECT_EQ(DisplayBannerPlaceholder::Round(-0.5f), 0);
    EXPECT_EQ(DisplayBannerPlaceholder::Round(187.6f), 188);
}

}  // namespace
