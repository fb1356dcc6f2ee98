// The ads SDK answering on its real worker thread while the game runs its
// frames: handlers run there, and every call that reaches the SDK still
// comes from the main thread. Run under the sanitizers of the debug preset.
#include <thread>

#include "ads_fixture.hpp"
#include "sdk/ads/ad_screen.hpp"

namespace {

using game::AdMob_Manager;
using sdk::AdPosition;
using sdk::AdSize;
using namespace testing_support;

class AdMobThreadsTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        config.LatencySeconds = 0.02f;
        config.InitialisationSeconds = 0.01f;
        config.InterstitialSeconds = 0.2f;
        config.RewardSeconds = 0.1f;
        config.RewardCloseSeconds = 0.05f;
        sdk::MobileAds::Reset(config, sdk::TaskWorker::TimeSource::Real);
    }
    // Frames, each after a short real wait, until `done` or five seconds.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            RunFrames(1);
        }
        return true;
    }
};

TEST_F(AdMobThreadsTest, HandlersRunOnTheWorkerAndNoCallReachesTheSdkOffTheMainThread) {
    std::mutex mutex;
    std::vector<std::thread::id> handlerThreads;
    auto note = [&] {
        std::lock_guard lock(mutex);
        handlerThreads.push_back(std::this_thread::get_id());
    };
    const auto ready = AdMob_Manager::OnBannerAdReady.Subscribe(note);
    const auto closed = AdMob_Manager::OnInterstitialAdClosed.Subscribe(note);
    const auto rewarded = AdMob_Manager::OnRewardAdRewarded.Subscribe([&](const sdk::Reward&) { note(); });

    AdMob_Manager* ads = AddAdManager([this](AdMob_Manager& m) {
        auto* wait = scene->CreateGameObject("Wait Screen");
        wait->SetActive(false);
        m.interstitialWaitScreen = wait;
        m.interstitialWaitTime = 0.05f;
    });
    ASSERT_TRUE(RunUntil([&] { return ads->intIsReady() && ads->rewardIsReady() && ads->bannerIsReady(); }));
    ads->LoadBannerAd(AdSize::SmartBanner, AdPosition::Bottom, true);
    ASSERT_TRUE(RunUntil([&] { return ads->bannerIsVisible(); }));

    // Overlays and size changes while answers arrive.
    for (int i = 0; i < 5; ++i) {
        ads->HideBannerAd(true);
        RunFrames(1);
        ads->ShowBannerAd(false);
        ads->LoadBannerAd(i % 2 ? AdSize::SmartBanner : AdSize::Banner, AdPosition::Top, true);
        RunFrames(1);
    }
    ASSERT_TRUE(RunUntil([&] { return ads->bannerIsVisible(); }));

    ads->LoadInterstitialAd(true, true);
    ASSERT_TRUE(RunUntil([&] { return ads->intIsVisible(); }));
    ASSERT_TRUE(RunUntil([&] { return !ads->intIsVisible() && ads->intIsReady(); }));
    ads->ShowRewardAd();
    ASSERT_TRUE(RunUntil([&] { return ads->rewardIsVisible(); }));
    ASSERT_TRUE(RunUntil([&] { return !ads->rewardIsVisible(); }));
    ASSERT_TRUE(RunUntil([&] { return ads->bannerIsVisible() && ads->bannerOverlayDepth() == 0; }));

    EXPECT_EQ(sdk::MobileAds::CallsOffMainThread(), 0u);
    EXPECT_GT(sdk::MobileAds::Calls().size(), 20u);
    {
        std::lock_guard lock(mutex);
        ASSERT_GE(handlerThreads.size(), 3u);
        for (const auto& id : handlerThreads) EXPECT_NE(id, std::this_thread::get_id());
    }
    AdMob_Manager::OnBannerAdReady.Unsubscribe(ready);
    AdMob_Manager::OnInterstitialAdClosed.Unsubscribe(closed);
    AdMob_Manager::OnRewardAdRewarded.Unsubscribe(rewarded);
}

TEST_F(AdMobThreadsTest, TheManagerGoesWhileAnswersAreOnTheirWay) {
    AdMob_Manager* ads = AddAdManager();
    ASSERT_TRUE(RunUntil([&] { return ads->isAdMobInitialized(); }));
    RunFrames(1);  // the loads reach the SDK; their answers are 20 ms away
    loop->SetScene(nullptr);
    scene.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    sdk::MobileAds::Worker().WaitIdle();
    engine::MainThreadDispatcher::Drain();  // what the handlers posted finds no manager
    EXPECT_EQ(AdMob_Manager::instance, nullptr);
}

}  // namespace
