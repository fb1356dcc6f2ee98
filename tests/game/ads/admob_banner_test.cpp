// The banner of the ad manager against the ads SDK stand-in.
#include "ads_fixture.hpp"
#include "sdk/ads/ad_screen.hpp"

namespace {

using game::AdMob_Manager;
using sdk::AdPosition;
using sdk::AdSize;
using namespace testing_support;

class AdMobBannerTest : public AdsFixture {};

TEST_F(AdMobBannerTest, StartUpPreloadsEveryFormatWithTheBannerHidden) {
    AdMob_Manager* ads = AddAdManager();
    EXPECT_EQ(AdMob_Manager::instance, ads);
    // Adding the manager awakens the scene but runs no frame, so the SDK cannot have answered yet.
    EXPECT_FALSE(ads->isAdMobInitialized());
    // The fixture sets 0.25 s for initialisation and 0.5 s for an answer, so the preloads are due
    // at about 0.75 s and one second covers them.
    StepSeconds(1.0);

    EXPECT_TRUE(ads->isAdMobInitialized());
    EXPECT_TRUE(ads->bannerIsReady());
    EXPECT_FALSE(ads->bannerIsVisible());
    EXPECT_FALSE(ads->bannerWantedVisible());
    EXPECT_TRUE(ads->intIsReady());
    EXPECT_TRUE(ads->rewardIsReady());
    ASSERT_TRUE(ads->adMobBanner());
    // The preload keeps a real view that is loaded but hidden, which is why the screen snapshot
    // below lists no banner while bannerIsReady is true.
    EXPECT_TRUE(ads->adMobBanner()->IsHidden());
    EXPECT_EQ(ads->bannerInMemorySize(), AdSize::SmartBanner);
    EXPECT_EQ(ads->bannerInMemoryPosition(), AdPosition::Bottom);
    EXPECT_TRUE(sdk::AdScreen::Snapshot().Banners.empty());
    EXPECT_EQ(RequestsFor("banner").size(), 1u);
    EXPECT_EQ(RequestsFor("interstitial").size(), 1u);
    EXPECT_EQ(RequestsFor("rewarded").size(), 1u);
    EXPECT_EQ(sdk::MobileAds::CallsOffMainThread(), 0u);
}

TEST_F(AdMobBannerTest, ABannerAskedForBeforeStartUpIsLoadedByThePreload) {
    AdMob_Manager* ads = AddAdManager();
    // Before start-up the manager can only note the request: it reports loading but has no view
    // yet. The preload then serves it, so the single create counted at the end stands for both the
    // preload and this call.
    ads->LoadBannerAd(AdSize::SmartBanner, AdPosition::Bottom, true);
    EXPECT_TRUE(ads->bannerIsLoading());
    EXPECT_FALSE(ads->adMobBanner());
    StepSeconds(2.0);
    EXPECT_TRUE(ads->bannerIsVisible());
    ASSERT_EQ(sdk::AdScreen::Snapshot().Banners.size(), 1u);
    EXPECT_EQ(CallCount("banner.create"), 1u);
}

TEST_F(AdMobBannerTest, TheSameSizeMovesTheViewInsteadOfMakingAnother) {
    AdMob_Manager* ads = AddAdManager();
    StepSeconds(1.0);
    ads->LoadBannerAd(AdSize::SmartBanner, AdPosition::Top, true);
    // The remembered position changes within the call, before a frame has carried the move to the
    // SDK.
    EXPECT_EQ(ads->bannerInMemoryPosition(), AdPosition::Top);
    StepSeconds(0.5);
    EXPECT_TRUE(ads->bannerIsVisible());
    ads->LoadBannerAd(AdSize::SmartBanner, AdPosition::Bottom, true);
    StepSeconds(0.5);

    EXPECT_EQ(CallCount("banner.create"), 1u);
    // The preload placed the view at the bottom, so going to the top and back gives two moves on
    // the one view that was created.
    EXPECT_EQ(CallCount("banner.set_position"), 2u);
    const auto screen = sdk::AdScreen::Snapshot();
    ASSERT_EQ(screen.Banners.size(), 1u);
    const sdk::PointRect r = screen.Banners[0].Rect;
    // Y counts down from the top of the screen, so the lower edge of a bottom banner equals the
    // screen height.
    EXPECT_FLOAT_EQ(r.Y + r.Height, screen.HeightPoints);  // at the bottom, full width
    EXPECT_FLOAT_EQ(r.Width, screen.WidthPoints);
}

TEST_F(AdMobBannerTest, ADifferentSizeDropsTheViewAtOnceAndLoadsTenFramesLater) {
    AdMob_Manager* ads = AddAdManager();
    StepSeconds(1.0);
    // Kept so that the old view can still be queried and compared once the manager has replaced
    // it.
    auto first = ads->adMobBanner();
    ads->LoadBannerAd(AdSize::MediumRectangle, 40, 80, true);
    // The old size is forgotten within the call, while the destroy itself takes a frame to reach
    // the SDK.
    EXPECT_FALSE(ads->bannerInMemorySizeSet());
    EXPECT_FALSE(ads->bannerIsReady());
    Step(1);
    EXPECT_TRUE(first->IsDestroyed());
    // With the step before this makes nine frames, one short of the ten-frame delay. The two steps
    // that follow make eleven, by which time the new view exists.
    Step(8);
    EXPECT_EQ(ads->adMobBanner(), first);  // not yet
    Step(2);
    ASSERT_NE(ads->adMobBanner(), first);
    EXPECT_EQ(ads->bannerInMemorySize(), AdSize::MediumRectangle);
    // A banner placed by coordinates is remembered as TopLeft; the 40 and 80 show up in the
    // rectangle on screen instead.
    EXPECT_EQ(ads->bannerInMemoryPosition(), AdPosition::TopLeft);
    StepSeconds(1.0);
    const auto screen = sdk::AdScreen::Snapshot();
    ASSERT_EQ(screen.Banners.size(), 1u);
    EXPECT_FLOAT_EQ(screen.Banners[0].Rect.X, 40.0f);
    EXPECT_FLOAT_EQ(screen.Banners[0].Rect.Y, 80.0f);
    EXPECT_FLOAT_EQ(screen.Banners[0].Rect.Width, 300.0f);
    EXPECT_FLOAT_EQ(screen.Banners[0].Rect.Height, 250.0f);
}

TEST_F(AdMobBannerTest, OverlaysNestAndOnlyTheLastPopRestoresTheWish) {
    AdMob_Manager* ads = AddAdManager();
    StepSeconds(1.0);
    ads->LoadBannerAd(AdSize::SmartBanner, AdPosition::Bottom, true);
    StepSeconds(0.5);
    ASSERT_TRUE(ads->bannerIsVisible());

    ads->HideBannerAd(true);
    // The second push finds the banner already hidden. It must raise the depth without overwriting
    // the remembered wish, or the last pop would leave the banner hidden.
    ads->HideBannerAd(true);
    EXPECT_EQ(ads->bannerOverlayDepth(), 2);
    StepSeconds(0.2);
    EXPECT_TRUE(sdk::AdScreen::Snapshot().Banners.empty());
    // The first pop takes the depth from 2 to 1, and an overlay that is still open keeps the
    // banner off the screen.
    ads->ShowBannerAd(false);
    StepSeconds(0.2);
    EXPECT_EQ(ads->bannerOverlayDepth(), 1);
    EXPECT_FALSE(ads->bannerWantedVisible());
    EXPECT_TRUE(sdk::AdScreen::Snapshot().Banners.empty());
    ads->ShowBannerAd(false);
    StepSeconds(0.2);
    EXPECT_EQ(ads->bannerOverlayDepth(), 0);
    EXPECT_TRUE(ads->bannerWantedVisible());
    EXPECT_TRUE(ads->bannerIsVisible());
    EXPECT_EQ(sdk::AdScreen::Snapshot().Banners.size(), 1u);

    // Not wanted before the first push: the last pop leaves it hidden.
    ads->HideBannerAd(false);
    ads->HideBannerAd(true);
    // This pop brings the depth back to 0 but restores the wish as it stood before the push, so it
    // must not act as a plain request to show.
    ads->ShowBannerAd(false);
    StepSeconds(0.2);
    EXPECT_FALSE(ads->bannerWantedVisible());
    EXPECT_TRUE(sdk::AdScreen::Snapshot().Banners.empty());
}

TEST_F(AdMobBannerTest, ForcedShowClearsTwoOverlaysAndShows) {
    AdMob_Manager* ads = AddAdManager();
    StepSeconds(1.0);
    ads->HideBannerAd(true);
    ads->HideBannerAd(true);
    // A forced show does not pop one level: it takes the depth from 2 straight to 0 and sets the
    // wish, although the banner was never wanted before the pushes.
    ads->ShowBannerAd(true);
    EXPECT_EQ(ads->bannerOverlayDepth(), 0);
    EXPECT_TRUE(ads->bannerWantedVisible());
    StepSeconds(0.2);
    EXPECT_TRUE(ads->bannerIsVisible());
    EXPECT_EQ(sdk::AdScreen::Snapshot().Banners.size(), 1u);
}

TEST_F(AdMobBannerTest, ABannerThatOpensWhileNotWantedIsHidden) {
    AdMob_Manager* ads = AddAdManager();
    StepSeconds(1.0);
    ads->ShowBannerAd(true);
    Step(1);  // the show reaches the SDK ...
    // The wish is dropped at once, but the show has already gone out, so the view must still end
    // up hidden when the SDK's answer to it comes in.
    ads->HideBannerAd(false);
    EXPECT_FALSE(ads->bannerWantedVisible());
    StepSeconds(0.2);  // ... and the hide follows it
    EXPECT_FALSE(ads->bannerIsVisible());
    EXPECT_TRUE(ads->adMobBanner()->IsHidden());
}

TEST_F(AdMobBannerTest, ForcedDestroyForgetsTheSizeSoShowCannotReload) {
    AdMob_Manager* ads = AddAdManager();
    StepSeconds(1.0);
    auto view = ads->adMobBanner();
    ads->DestroyBannerAd(true);
    Step(1);
    EXPECT_TRUE(view->IsDestroyed());
    EXPECT_FALSE(ads->bannerInMemorySizeSet());
    // A show without a view would need the remembered size to load a new one. The forced destroy
    // cleared it, so the create count stays at the one from the preload.
    ads->ShowBannerAd(true);
    StepSeconds(1.0);
    EXPECT_EQ(CallCount("banner.create"), 1u);
    EXPECT_FALSE(ads->bannerIsVisible());
    // Not forced: only hides.
    ads->LoadBannerAd(AdSize::Banner, AdPosition::Top, true);
    StepSeconds(1.0);
    ASSERT_TRUE(ads->bannerIsVisible());
    // Without force the view and its size are kept, so the banner is hidden but not destroyed.
    ads->DestroyBannerAd(false);
    StepSeconds(0.2);
    EXPECT_TRUE(ads->bannerInMemorySizeSet());
    EXPECT_FALSE(ads->adMobBanner()->IsDestroyed());
    EXPECT_TRUE(ads->adMobBanner()->IsHidden());
}

}  // namespace
