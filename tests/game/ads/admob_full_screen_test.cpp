// The interstitial with its wait screen, and the rewarded advert.
#include "ads_fixture.hpp"
#include "sdk/ads/ad_screen.hpp"
#include "sdk/ads/mediation_test_suite.hpp"

namespace {

using game::AdMob_Manager;
using sdk::AdPosition;
using sdk::AdSize;
using namespace testing_support;

class AdMobFullScreenTest : public AdsFixture {
protected:
    // The wait screen is handed over in the setup callback, which runs before the scene awakens.
    // No frame runs here, so on return the SDK has not started and a test can still act before
    // initialisation.
    AdMob_Manager* Start(bool waitScreen = true) {
        AdMob_Manager* ads = AddAdManager([this, waitScreen](AdMob_Manager& m) {
            if (waitScreen) {
                wait = scene->CreateGameObject("Wait Screen");
                wait->SetActive(false);
                m.interstitialWaitScreen = wait;
            }
        });
        return ads;
    }
    // Starts up with the banner showing at the bottom.
    AdMob_Manager* StartWithBanner(bool waitScreen = true) {
        // The second after this lets the preloads finish, so the interstitial and the rewarded
        // advert are ready as well when this returns.
        AdMob_Manager* ads = Start(waitScreen);
        StepSeconds(1.0);
        ads->LoadBannerAd(AdSize::SmartBanner, AdPosition::Bottom, true);
        StepSeconds(0.2);
        EXPECT_TRUE(ads->bannerIsVisible());
        return ads;
    }
    static bool InterstitialOnScreen() {
        const auto s = sdk::AdScreen::Snapshot();
        // FullScreen is empty when no advert is up, so it has to be tested before its format is
        // read.
        return s.FullScreen && s.FullScreen->Format == sdk::FullScreenAd::Format::Interstitial;
    }
    // Closes whichever full-screen advert is up, as the player would, and does nothing when there
    // is none.
    static void PlayerCloses() {
        if (auto ad = sdk::AdScreen::FullScreen()) ad->Close();
    }

    // Stays null when Start is told to leave the wait screen out.
    engine::GameObject* wait = nullptr;
};

TEST_F(AdMobFullScreenTest, BeforeStartUpAnInterstitialRequestDoesNothing) {
    AdMob_Manager* ads = Start();
    // Unlike a banner request, which is kept for the preload, an interstitial or rewarded request
    // made before start-up is dropped and leaves no wish behind.
    ads->LoadInterstitialAd(true, true);
    EXPECT_FALSE(ads->intIsLoading());
    EXPECT_FALSE(ads->intWantedVisible());
    EXPECT_FALSE(ads->adMobInterstitial());
    ads->ShowRewardAd();
    EXPECT_FALSE(ads->rewardWantedVisible());
}

TEST_F(AdMobFullScreenTest, AReadyInterstitialComesThroughTheWaitScreen) {
    AdMob_Manager* ads = StartWithBanner();
    ASSERT_TRUE(ads->intIsReady());
    ads->LoadInterstitialAd(true, true);
    EXPECT_TRUE(ads->intWantedVisible());
    EXPECT_EQ(ads->bannerOverlayDepth(), 1);  // the banner is hidden as an overlay at once
    EXPECT_FALSE(ads->bannerWantedVisible());
    Step(2);
    EXPECT_TRUE(wait->activeSelf());
    EXPECT_TRUE(ads->isIntLoadingScreenActive());
    EXPECT_TRUE(sdk::AdScreen::Snapshot().Banners.empty());
    // Two frames and 0.8 s are still within the one-second wait; the 0.4 s after that goes past
    // it.
    StepSeconds(0.8);
    EXPECT_FALSE(InterstitialOnScreen());  // the wait screen lasts a second
    StepSeconds(0.4);
    EXPECT_TRUE(InterstitialOnScreen());
    EXPECT_TRUE(ads->intIsVisible());

    PlayerCloses();
    StepSeconds(0.2);
    EXPECT_FALSE(InterstitialOnScreen());
    // The wait screen stays up underneath the advert, so it is the close that switches it off and
    // pops the banner's overlay level.
    EXPECT_FALSE(wait->activeSelf());
    EXPECT_FALSE(ads->isIntLoadingScreenActive());
    EXPECT_EQ(ads->bannerOverlayDepth(), 0);
    EXPECT_TRUE(ads->bannerIsVisible());  // back as it was
    // Closing always loads the next one, not wanted on screen.
    EXPECT_TRUE(ads->intIsLoading());
    EXPECT_FALSE(ads->intWantedVisible());
    StepSeconds(1.0);
    EXPECT_TRUE(ads->intIsReady());
    // One request from the preload and one from the reload after closing.
    EXPECT_EQ(RequestsFor("interstitial").size(), 2u);
}

TEST_F(AdMobFullScreenTest, WithoutAWaitScreenObjectTheAdvertShowsAtOnceWithAnError) {
    AdMob_Manager* ads = StartWithBanner(false);
    // The wait is asked for but there is no object to show, so the manager logs an error and goes
    // straight to the advert.
    ads->ShowInterstitialAd(true);
    EXPECT_TRUE(engine::Debug::CaptureContains(
        engine::LogType::Error,
        "Wait screen enabled but no gameobject was set! Interstitial will not be delayed.."));
    StepSeconds(0.1);
    EXPECT_TRUE(InterstitialOnScreen());
    // On this path the banner is not pushed under an overlay, so the depth is 0 even with the
    // advert up.
    EXPECT_EQ(ads->bannerOverlayDepth(), 0);
}

TEST_F(AdMobFullScreenTest, AWaitThatTheAdvertNeverEndsIsAbandonedAfterThreeSeconds) {
    // The advert stays up longer than the wait allows.
    Configure([](sdk::AdsConfig& c) { c.InterstitialSeconds = 30.0f; });
    AdMob_Manager* ads = StartWithBanner();
    ads->ShowInterstitialAd(true);
    StepSeconds(1.2);
    ASSERT_TRUE(ads->isIntLoadingScreenActive());
    // The one-second wait and the three seconds allowed after it end at about 4 s. This step
    // reaches 3.9 s, with the wait screen still active, and the next reaches 4.4 s, when it has
    // been given up.
    StepSeconds(2.7);
    EXPECT_TRUE(ads->isIntLoadingScreenActive());
    StepSeconds(0.5);
    EXPECT_FALSE(ads->isIntLoadingScreenActive());
    EXPECT_FALSE(wait->activeSelf());
    EXPECT_FALSE(ads->intWantedVisible());  // cancelled
    // Giving up the wait has already popped the banner's level, so the close that comes later must
    // not pop again.
    EXPECT_EQ(ads->bannerOverlayDepth(), 0);
    // The late close pops nothing more.
    PlayerCloses();
    StepSeconds(0.2);
    EXPECT_EQ(ads->bannerOverlayDepth(), 0);
    EXPECT_TRUE(ads->bannerWantedVisible());
}

TEST_F(AdMobFullScreenTest, ACancelledInterstitialLoadsButWaitsForAShow) {
    AdMob_Manager* ads = Start();
    StepSeconds(0.3);  // started; the preload is on its way
    ASSERT_TRUE(ads->intIsLoading());
    ads->LoadInterstitialAd(true, true);
    EXPECT_TRUE(ads->intWantedVisible());
    // Cancelling takes back the wish but not the load: the answer still arrives and leaves the
    // advert ready and off the screen.
    ads->CancelInterstitialAd();
    StepSeconds(2.0);
    EXPECT_TRUE(ads->intIsReady());
    EXPECT_FALSE(InterstitialOnScreen());
    // Passing false skips the wait screen, so a tenth of a second is enough for the advert to
    // appear.
    ads->ShowInterstitialAd(false);
    StepSeconds(0.1);
    EXPECT_TRUE(InterstitialOnScreen());
}

TEST_F(AdMobFullScreenTest, AWantedInterstitialThatArrivesLateStillGoesThroughTheWaitScreen) {
    AdMob_Manager* ads = Start();
    StepSeconds(0.3);
    // At 0.3 s the SDK has initialised and the preload is under way, with its answer due at about
    // 0.75 s. The wish joins that load, and the next step to 0.9 s goes past its arrival.
    ads->LoadInterstitialAd(true, true);
    StepSeconds(0.6);  // loaded
    EXPECT_TRUE(ads->isIntLoadingScreenActive() || wait->activeSelf() || ads->bannerOverlayDepth() == 1);
    // This reaches 2.1 s; with the load in at about 0.75 s, the one-second wait is over by about
    // 1.75 s.
    StepSeconds(1.2);
    EXPECT_TRUE(InterstitialOnScreen());
    EXPECT_TRUE(ads->isIntLoadingScreenActive());
}

TEST_F(AdMobFullScreenTest, TheInterstitialClosesByItselfAfterItsTime) {
    AdMob_Manager* ads = StartWithBanner(false);
    ads->ShowInterstitialAd(false);
    // InterstitialSeconds is left at its default here, and the two steps place the automatic close
    // between 4.5 and 5.5 s.
    StepSeconds(4.5);
    EXPECT_TRUE(InterstitialOnScreen());
    StepSeconds(1.0);
    EXPECT_FALSE(InterstitialOnScreen());
    EXPECT_FALSE(ads->intIsVisible());
}

TEST_F(AdMobFullScreenTest, ARewardedAdvertCountsDownGrantsAndRestoresOneOverlayLevel) {
    // Atomic because the SDK may call the handler on its worker thread.
    std::atomic<int> rewards{0};
    const auto sub = AdMob_Manager::OnRewardAdRewarded.Subscribe([&](const sdk::Reward&) { ++rewards; });
    AdMob_Manager* ads = StartWithBanner();
    ads->HideBannerAd(true);  // a popup over the banner
    // This pop undoes the push before it, so the depth of 1 seen below comes from the rewarded
    // advert alone.
    ads->ShowBannerAd(false);
    ASSERT_TRUE(ads->rewardIsReady());
    ads->ShowRewardAd();
    StepSeconds(0.2);
    EXPECT_TRUE(ads->rewardIsVisible());
    EXPECT_EQ(ads->bannerOverlayDepth(), 1);
    EXPECT_TRUE(sdk::AdScreen::Snapshot().Banners.empty());
    // With the steps around it this puts the grant between 4.2 and 5.4 s. The advert is still up
    // at the later time, so its snapshot can be read for RewardGranted.
    StepSeconds(4.0);
    EXPECT_EQ(rewards, 0);
    StepSeconds(1.2);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(sdk::AdScreen::Snapshot().FullScreen->RewardGranted);
    StepSeconds(2.0);  // closes a moment after the reward
    EXPECT_FALSE(ads->rewardIsVisible());
    EXPECT_FALSE(ads->rewardIsReady());
    EXPECT_EQ(ads->bannerOverlayDepth(), 0);
    EXPECT_TRUE(ads->bannerIsVisible());
    // Fifteen seconds is longer than the ten-second wait before a retry, so a reload scheduled
    // that way would show in the request count.
    StepSeconds(15.0);
    EXPECT_EQ(RequestsFor("rewarded").size(), 1u);  // no automatic reload
    EXPECT_FALSE(ads->rewardIsLoading());
    // The event is static and the handler refers to a local counter, so it must be removed before
    // the test ends.
    AdMob_Manager::OnRewardAdRewarded.Unsubscribe(sub);
}

TEST_F(AdMobFullScreenTest, ARewardedAdvertClosedEarlyGrantsNothingAndLoadsAgainWhenAskedFor) {
    std::atomic<int> rewards{0};
    const auto sub = AdMob_Manager::OnRewardAdRewarded.Subscribe([&](const sdk::Reward&) { ++rewards; });
    AdMob_Manager* ads = StartWithBanner();
    ads->LoadRewardAd(true);  // ready: shows at once
    StepSeconds(1.0);
    PlayerCloses();
    // The advert was closed after one second. Six more go past the time at which the reward would
    // have been granted, so a grant that was still pending would be counted.
    StepSeconds(6.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(ads->bannerOverlayDepth(), 0);
    ads->ShowRewardAd();  // not ready: loads into the same object and shows when it arrives
    const auto object = ads->adMobRewardedAd();
    StepSeconds(1.0);
    EXPECT_EQ(ads->adMobRewardedAd(), object);
    EXPECT_TRUE(ads->rewardIsVisible());
    // The preload made the first request and the show of an advert that was not ready made the
    // second.
    EXPECT_EQ(RequestsFor("rewarded").size(), 2u);
    AdMob_Manager::OnRewardAdRewarded.Unsubscribe(sub);
}

TEST_F(AdMobFullScreenTest, LowMemoryUnloadsEveryFormat) {
    AdMob_Manager* ads = StartWithBanner();
    auto view = ads->adMobBanner();
    // The ready flags drop within this call, while the banner view is destroyed a frame later.
    ads->OnLowMemory();
    EXPECT_TRUE(engine::Debug::CaptureContains(
        engine::LogType::Error, "Low memory! AdMob ads have been unloaded to prevent an app crash!"));
    EXPECT_FALSE(ads->bannerIsReady());
    EXPECT_FALSE(ads->intIsReady());
    EXPECT_FALSE(ads->rewardIsReady());
    Step(1);
    EXPECT_TRUE(view->IsDestroyed());
    // Later loads start afresh.
    ads->LoadInterstitialAd(false, true);
    StepSeconds(1.0);
    EXPECT_TRUE(ads->intIsReady());
}

TEST_F(AdMobFullScreenTest, TheMediationTestSuiteCarriesTheTestDevices) {
    AdMob_Manager* ads = Start();
    // Set after the manager is added but before a frame has run, so the ids are in place when the
    // SDK starts.
    ads->platformAdData.AndroidAdData.testDeviceIds = {"device-a", "device-b"};
    StepSeconds(1.0);
    // Test mode and debug logging are switched on within the call; the suite itself opens on the
    // next frame.
    ads->ShowMediationTestSuite();
    EXPECT_TRUE(ads->enableTestMode);
    EXPECT_TRUE(ads->debugLogging);
    Step(1);
    EXPECT_TRUE(sdk::MediationTestSuite::IsShowing());
    const auto suite = RequestsFor("test_suite");
    ASSERT_EQ(suite.size(), 1u);
    // The simulator entry comes first, followed by the configured ids in their order.
    EXPECT_EQ(suite[0].Request.TestDevices, (std::vector<std::string>{"SIMULATOR", "device-a", "device-b"}));
    sdk::MediationTestSuite::Dismiss();
    StepSeconds(0.1);
    EXPECT_TRUE(engine::Debug::CaptureContains(engine::LogType::Log, "Mediation test suite closed."));
}

}  // namespace
