// The ads SDK stand-in on its own: where banners sit, the manual clock of
// its worker, fills by seed, and what a shown advert does.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/platform/screen.hpp"
#include "sdk/ads/ad_screen.hpp"
#include "sdk/ads/banner_view.hpp"
#include "sdk/ads/interstitial_ad.hpp"
#include "sdk/ads/mobile_ads.hpp"
#include "sdk/ads/rewarded_ad.hpp"

namespace {

using namespace sdk;
using namespace std::chrono_literals;

// MobileAds keeps its state in statics, so it is reset around each test. On the manual clock,
// nothing falls due until a test calls Advance.
class AdsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        config.Seed = 3;
        // An answer to a request falls due 500 ms after it on the manual clock.
        config.LatencySeconds = 0.5f;
        MobileAds::Reset(config, TaskWorker::TimeSource::Manual);
    }
    // Back to the default configuration, so tests elsewhere do not inherit this seed and latency.
    void TearDown() override { MobileAds::Reset(AdsConfig{}, TaskWorker::TimeSource::Manual); }
    static void Advance(std::chrono::milliseconds ms) { MobileAds::Worker().AdvanceTime(ms); }
    AdsConfig config;
};

TEST_F(AdsSdkTest, AnchoredBannersSitWhereTheirPositionSays) {
    // Centred values are half the free space, (1000 - 320) / 2 = 340 and (600 - 50) / 2 = 275.
    // Right and bottom edges take all of it, 1000 - 320 = 680 and 600 - 50 = 550.
    struct Case {
        AdPosition position;
        float x, y;
    };
    // A 320 x 50 banner on a 1000 x 600 point screen.
    const Case cases[] = {
        {AdPosition::Top, 340, 0},      {AdPosition::Bottom, 340, 550},   {AdPosition::TopLeft, 0, 0},
        {AdPosition::TopRight, 680, 0}, {AdPosition::BottomLeft, 0, 550}, {AdPosition::BottomRight, 680, 550},
        {AdPosition::Center, 340, 275},
    };
    for (const Case& c : cases) {
        auto view = BannerView::Create("unit", AdSize::Banner, c.position);
        const PointRect r = view->RectOn(1000, 600);
        EXPECT_EQ(r.X, c.x) << ToString(c.position);
        EXPECT_EQ(r.Y, c.y) << ToString(c.position);
        EXPECT_EQ(r.Width, 320);
        EXPECT_EQ(r.Height, 50);
    }
    // Given coordinates are used as they are, without centring, along with the custom size.
    auto placed = BannerView::Create("unit", AdSize(200, 80), 12, 34);
    const PointRect r = placed->RectOn(1000, 600);
    EXPECT_EQ(r.X, 12);
    EXPECT_EQ(r.Y, 34);
    EXPECT_EQ(r.Width, 200);
    EXPECT_EQ(r.Height, 80);
}

TEST_F(AdsSdkTest, TheSmartBannerIsFullWidthAndAsHighAsTheScreenClassAsks) {
    // The height follows the screen's height, not its width: 1280 wide gives 32 at 400 high but 50
    // at 720. Both 400 and 720 still belong to the lower class.
    EXPECT_EQ(AdSize::SmartBanner.PointsOn(640, 360), std::make_pair(640.0f, 32.0f));
    EXPECT_EQ(AdSize::SmartBanner.PointsOn(1280, 400), std::make_pair(1280.0f, 32.0f));
    EXPECT_EQ(AdSize::SmartBanner.PointsOn(1280, 720), std::make_pair(1280.0f, 50.0f));
    EXPECT_EQ(AdSize::SmartBanner.PointsOn(1920, 1080), std::make_pair(1920.0f, 90.0f));
    EXPECT_TRUE(AdSize(300, 250) == AdSize(300, 250));
    EXPECT_FALSE(AdSize(300, 250) == AdSize::MediumRectangle);  // custom is not the named size
}

TEST_F(AdsSdkTest, AnswersComeOnTheWorkerOnlyWhenItsClockReachesThem) {
    auto view = BannerView::Create("unit", AdSize::Banner, AdPosition::Top);
    // The handlers run on the worker thread while the test reads from its own, hence the atomics.
    std::atomic<int> loaded{0};
    std::atomic<bool> onWorker{false};
    view->OnAdLoaded.Subscribe([&] {
        ++loaded;
        onWorker = MobileAds::Worker().OnWorkerThread();
    });
    std::atomic<int> opened{0};
    view->OnAdOpening.Subscribe([&] { ++opened; });
    view->LoadAd(AdRequest::Builder().AddExtra("npa", "1").Build());
    // Real time passes here to show that it does not move the manual clock.
    std::this_thread::sleep_for(20ms);
    // One millisecond short of the latency, so the next step of 1 ms lands exactly on 500.
    Advance(499ms);
    EXPECT_EQ(loaded, 0);
    Advance(1ms);
    // Read straight after Advance, which must therefore not return before the worker has run what
    // fell due.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(onWorker);
    // Made visible, so it is on screen once filled.
    Advance(1ms);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(MobileAds::Requests().size(), 1u);
    EXPECT_EQ(MobileAds::Requests()[0].Request.Extras.at("npa"), "1");
}

TEST_F(AdsSdkTest, TheSameSeedGivesTheSameFills) {
    auto run = [this] {
        config.FillRate = 0.5f;
        // Each run starts from a fresh reset with the same seed; without it the second run would
        // go on from where the first stopped.
        MobileAds::Reset(config, TaskWorker::TimeSource::Manual);
        std::string outcomes;
        // An empty outcome means the request was filled, anything else is an error.
        for (int i = 0; i < 16; ++i) outcomes += MobileAds::NextLoadOutcome().empty() ? 'F' : '-';
        return outcomes;
    };
    const std::string first = run();
    EXPECT_EQ(run(), first);
    // Both outcomes must occur, or a generator that always gives the same answer would pass the
    // comparison above.
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
}

TEST_F(AdsSdkTest, AShownInterstitialIsUsedUpAndOnlyOneFullScreenAdvertShowsAtATime) {
    auto first = InterstitialAd::Create("a");
    auto reward = RewardedAd::Create("b");
    std::atomic<int> failedToShow{0};
    reward->OnAdFailedToShow.Subscribe([&](const AdErrorEventArgs&) { ++failedToShow; });
    first->LoadAd(AdRequest{});
    reward->LoadAd(AdRequest{});
    // Both requests were made at the same clock time, so 600 ms is past the 500 ms latency for
    // each.
    Advance(600ms);
    ASSERT_TRUE(first->IsLoaded());
    first->Show();
    // The showing state changes within Show itself, whereas the failure event below needs the
    // clock to advance.
    EXPECT_TRUE(first->IsShowing());
    EXPECT_FALSE(first->IsLoaded());
    reward->Show();  // another is up
    Advance(1ms);
    EXPECT_EQ(failedToShow, 1);
    // The refused advert must not displace the one already on screen.
    EXPECT_EQ(AdScreen::FullScreen(), first);
    first->Close();
    Advance(1ms);
    EXPECT_FALSE(first->IsShowing());
    // The screen is free again, so only the spent advert itself can be why nothing shows.
    first->Show();  // used up
    EXPECT_FALSE(first->IsShowing());
}

}  // namespace
