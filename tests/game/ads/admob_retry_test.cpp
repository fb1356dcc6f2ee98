// Failed loads: the analytics report, and the bounded automatic retry.
#include "ads_fixture.hpp"

namespace {

using game::AdMob_Manager;
using sdk::AdPosition;
using sdk::AdSize;
using namespace testing_support;

class AdMobRetryTest : public AdsFixture {
protected:
    // The event is static, so the handler is tied to this fixture by hand: it is added once the
    // base is set up and removed in TearDown, because it captures this.
    void SetUp() override {
        AdsFixture::SetUp();
        failures = AdMob_Manager::OnBannerAdFailedToLoad.Subscribe([this](const sdk::AdErrorEventArgs& e) {
            ++failureEvents;
            lastMessage = e.Message;
        });
    }
    void TearDown() override {
        AdMob_Manager::OnBannerAdFailedToLoad.Unsubscribe(failures);
        AdsFixture::TearDown();
    }
    // Turns off rewarded adverts and the banner preload so that a test's own banner load is the
    // first one. Interstitials stay enabled, which is why requests are counted by format.
    AdMob_Manager* StartWithoutPreloads() {
        return AddAdManager([](AdMob_Manager& m) {
            m.rewardAdsEnabled = false;
            m.preloadSmartBanner = false;
        });
    }

    game::AtomicEvent<const sdk::AdErrorEventArgs&>::Subscription failures = 0;
    std::atomic<int> failureEvents{0};
    std::string lastMessage;
};

TEST_F(AdMobRetryTest, WithTheNetworkOffAFailureIsReportedOnceAndNotRetried) {
    AdMob_Manager* ads = StartWithoutPreloads();
    StepSeconds(1.0);
    // The network goes down after start-up, so it is the banner load that fails and not the
    // initialisation.
    sdk::MobileAds::SetNetworkReachable(false);
    ads->LoadBannerAd(AdSize::SmartBanner, AdPosition::Bottom, true);
    // Retries come ten seconds apart, so thirty seconds would show them if a network failure
    // started any.
    StepSeconds(30.0);

    EXPECT_EQ(failureEvents, 1);
    EXPECT_EQ(lastMessage, "Network Error");
    EXPECT_EQ(RequestsFor("banner").size(), 1u);
    EXPECT_EQ(ads->bannerAttemptedRetries(), 0);
    EXPECT_FALSE(ads->bannerIsLoading());
    EXPECT_FALSE(ads->bannerIsReady());
    const auto events = GameEvents();
    std::size_t reports = 0;
    for (const auto& e : events) {
        if (e["name"] != "banner_ad_load_failed") continue;
        ++reports;
        // The failure has to be reported under this parameter, which tells it apart from an advert
        // that was not filled.
        EXPECT_TRUE(e["parameters"].contains("network_error")) << e.dump();
    }
    EXPECT_EQ(reports, 1u);

    // A later explicit load still loads.
    sdk::MobileAds::SetNetworkReachable(true);
    ads->LoadBannerAd(AdSize::Banner, AdPosition::Bottom, true);
    StepSeconds(1.0);
    EXPECT_TRUE(ads->bannerIsVisible());
}

TEST_F(AdMobRetryTest, AFailingBannerIsTriedSixTimesTenSecondsApartUntilALoadSucceeds) {
    Configure([](sdk::AdsConfig& c) { c.FillRate = 0.0f; });
    AdMob_Manager* ads = StartWithoutPreloads();
    StepSeconds(1.0);
    ads->LoadBannerAd(AdSize::SmartBanner, AdPosition::Top, true);
    // The answer takes 0.5 s, so the first failure is in by now and the ten-second wait runs until
    // about 10.5 s. The checks at 9.6 s and 11.1 s lie on either side of the first retry.
    StepSeconds(0.6);
    EXPECT_EQ(RequestsFor("banner").size(), 1u);
    StepSeconds(9.0);
    EXPECT_EQ(RequestsFor("banner").size(), 1u);  // the wait is ten seconds
    StepSeconds(1.5);
    EXPECT_EQ(RequestsFor("banner").size(), 2u);
    // One round takes 10.5 s, the wait plus the answer, so the fifth retry goes out at about 52.5
    // s. A sixth would be due at about 63 s, and this step runs to 71.1 s, far enough to show that
    // it does not come.
    StepSeconds(60.0);
    EXPECT_EQ(RequestsFor("banner").size(), 6u);  // the first load and five retries
    EXPECT_EQ(ads->bannerAttemptedRetries(), 5);
    EXPECT_EQ(failureEvents, 6);
    EXPECT_EQ(EventCount("banner_ad_load_failed"), 6u);
    EXPECT_EQ(lastMessage, "No fill");

    // The budget is spent; an explicit load works and its success resets the counter.
    sdk::AdsConfig filling = config;  // an SDK that fills from now on
    filling.FillRate = 1.0f;
    // The reset replaces the SDK under a running manager, whose retry counter is still at 5 until
    // the next load succeeds.
    sdk::MobileAds::Reset(filling, sdk::TaskWorker::TimeSource::Manual);
    ads->LoadBannerAd(AdSize::MediumRectangle, AdPosition::Top, true);
    StepSeconds(2.0);
    EXPECT_TRUE(ads->bannerIsReady());
    EXPECT_EQ(ads->bannerAttemptedRetries(), 0);
}

TEST_F(AdMobRetryTest, InterstitialAndRewardedFailuresRetryWithTheirOwnCounters) {
    Configure([](sdk::AdsConfig& c) { c.FillRate = 0.0f; });
    AdMob_Manager* ads = AddAdManager([](AdMob_Manager& m) { m.preloadSmartBanner = false; });
    // Start-up and the first answers take 0.75 s, so each format has failed once and no retry is
    // due yet.
    StepSeconds(1.0);
    EXPECT_EQ(EventCount("interstitial_ad_load_failed"), 1u);
    EXPECT_EQ(EventCount("reward_ad_load_failed"), 1u);
    // The last retries fail at about 53 s, so both budgets are spent well before this ends.
    StepSeconds(70.0);
    EXPECT_EQ(ads->intAttemptedRetries(), 5);
    EXPECT_EQ(ads->rewardAttemptedRetries(), 5);
    EXPECT_EQ(RequestsFor("interstitial").size(), 6u);
    EXPECT_EQ(RequestsFor("rewarded").size(), 6u);
    // No banner was loaded, so failures of the other formats must leave its counter at 0.
    EXPECT_EQ(ads->bannerAttemptedRetries(), 0);
}

}  // namespace
