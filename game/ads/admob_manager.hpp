#pragma once
// The one component through which the game uses the mobile-ads SDK: starts
// it, builds every request (consent extra, test devices, child-directed
// tag) and keeps one state record per format (banner, interstitial,
// rewarded). Callers say what they want; the manager turns that into SDK
// calls, remembers wishes while an advert is loading, retries failed loads
// a bounded number of times and reports failures to analytics.
//
// Threads: the SDK calls the handlers and the start-up callback on its own
// worker. Those change the shared flags (atomics) at once; everything that
// reaches the SDK (load, show, hide, destroy, move), starts a routine,
// touches a scene object or reports to analytics is handed to the main
// thread through the dispatcher. Public operations are for the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "game/platform/atomic_event.hpp"
#include "sdk/ads/ad_types.hpp"
#include "sdk/ads/banner_view.hpp"
#include "sdk/ads/interstitial_ad.hpp"
#include "sdk/ads/rewarded_ad.hpp"

namespace game {

class AdMob_Manager : public engine::Component {
public:
    struct PlatformAdData {
        std::string appId = "ca-app-pub-xxxxxxxxxxxxxxxx~xxxxxxxxxx";
        std::string interstitialId = "ca-app-pub-xxxxxxxxxxxxxxxx/xxxxxxxxxx";
        std::string bannerId = "ca-app-pub-xxxxxxxxxxxxxxxx/xxxxxxxxxx";
        std::string rewardId = "ca-app-pub-xxxxxxxxxxxxxxxx/xxxxxxxxxx";
        std::string mediationMoPubAdUnitId;
        bool tagForChildDirectedTreatment = false;
        std::vector<std::string> testDeviceIds;
    };
    struct PlatformData {
        PlatformAdData AndroidAdData;
        PlatformAdData IosAdData;
        // The record for the platform the game runs on; none (logged) on an unknown one.
        const PlatformAdData* GetActive() const;
    };

    static constexpr const char* PREF_PERSONALISATION = "personalisation_granted";

    // The first one created is kept.
    static AdMob_Manager* instance;

    // Settings.
    bool enableAdMob = true;
    // Both turned on at run time by the mediation test suite, read by the SDK's handlers.
    std::atomic<bool> debugLogging{false};
    bool rewardAdsEnabled = true;
    std::atomic<bool> enableTestMode{false};
    PlatformData platformAdData;
    bool preloadSmartBanner = true;
    sdk::AdPosition preloadSmartBannerPosition = sdk::AdPosition::Bottom;
    bool displayPreloadSmartBannerImmediately = false;
    bool useInterstitialWaitScreen = true;
    engine::Ref<engine::GameObject> interstitialWaitScreen;
    float interstitialWaitTime = 1.0f;
    float timeBetweenAdLoadRetry = 10.0f;
    int maxAutomaticAdLoadRetries = 5;

    // Events; handlers run on the thread that raises them (often the SDK's).
    static AtomicEvent<const sdk::InitializationStatus&> OnInitializationComplete;
    static AtomicEvent<> OnBannerAdReady;
    static AtomicEvent<> OnBannerAdShown;
    static AtomicEvent<> OnBannerAdClosed;
    static AtomicEvent<const sdk::AdErrorEventArgs&> OnBannerAdFailedToLoad;
    static AtomicEvent<> OnInterstitialAdReady;
    static AtomicEvent<> OnInterstitialAdShown;
    static AtomicEvent<> OnInterstitialAdClosed;
    static AtomicEvent<const sdk::AdErrorEventArgs&> OnInterstitialAdFailedToLoad;
    static AtomicEvent<> OnRewardAdReady;
    static AtomicEvent<> OnRewardAdShown;
    static AtomicEvent<const sdk::Reward&> OnRewardAdRewarded;
    static AtomicEvent<> OnRewardAdClosed;
    static AtomicEvent<const sdk::AdErrorEventArgs&> OnRewardAdFailedToShow;
    static AtomicEvent<const sdk::AdErrorEventArgs&> OnRewardAdFailedToLoad;

    // Run-time state, readable by all; only the two setters change it from outside.
    bool isAdMobInitialized() const { return adMobInitialized; }
    void SetAdMobInitialized(bool value) { adMobInitialized = value; }
    bool isGrantedPersonalisation() const { return grantedPersonalisation; }
    bool bannerIsLoading() const { return bannerLoading; }
    bool bannerIsReady() const { return bannerReady; }
    bool bannerIsVisible() const { return bannerVisible; }
    bool bannerWantedVisible() const { return bannerWanted; }
    int bannerAttemptedRetries() const { return bannerRetries; }
    bool bannerPrevState() const { return bannerPrev; }
    int bannerOverlayDepth() const { return bannerDepth; }
    void SetBannerOverlayDepth(int depth) { bannerDepth = depth; }
    const std::shared_ptr<sdk::BannerView>& adMobBanner() const { return banner; }
    const std::optional<sdk::AdSize>& bannerInMemorySize() const { return bannerSize; }
    sdk::AdPosition bannerInMemoryPosition() const { return bannerPosition; }
    bool bannerInMemorySizeSet() const { return bannerSizeSet; }
    bool bannerInMemoryPositionSet() const { return bannerPositionSet; }

    bool intIsReady() const { return intReady; }
    bool intIsLoading() const { return intLoading; }
    bool intIsVisible() const { return intVisible; }
    bool intWantedVisible() const { return intWanted; }
    int intAttemptedRetries() const { return intRetries; }
    bool isIntLoadingScreenActive() const { return intLoadingScreenActive; }
    const std::shared_ptr<sdk::InterstitialAd>& adMobInterstitial() const { return interstitial; }

    bool rewardIsReady() const { return rewardReady; }
    bool rewardIsLoading() const { return rewardLoading; }
    bool rewardIsVisible() const { return rewardVisible; }
    bool rewardWantedVisible() const { return rewardWanted; }
    int rewardAttemptedRetries() const { return rewardRetries; }
    const std::shared_ptr<sdk::RewardedAd>& adMobRewardedAd() const { return rewarded; }

    // Core.
    const PlatformAdData* GetPlatformAdData();
    sdk::AdRequest GenerateAdRequest();
    void SetPersonalisationGranted(bool isGranted);
    bool IsPersonalisationGranted() const { return grantedPersonalisation; }

    // Banner.
    void LoadBannerAd(const sdk::AdSize& adSize, sdk::AdPosition adPosition, bool displayImmediately);
    void LoadBannerAd(const sdk::AdSize& adSize, int xPos, int yPos, bool displayImmediately);
    void LoadBannerAd(int width, int height, sdk::AdPosition adLayout, bool displayImmediately);
    void LoadBannerAd(int width, int height, int xPos, int yPos, bool displayImmediately);
    // Reloads the remembered size at the remembered anchored position.
    void LoadBannerAd(bool displayImmediately, bool forcedInternalCall);
    void ShowBannerAd(bool forceShow);
    void HideBannerAd(bool isOverlay);
    void DestroyBannerAd(bool forceDestroy);

    // Interstitial.
    void LoadInterstitialAd(bool displayImmediately, bool useWaitScreen);
    void LoadInterstitialAd(bool displayImmediately, bool useWaitScreen, bool forcedInternalCall);
    void ShowInterstitialAd(bool useWaitScreen);
    void CancelInterstitialAd();
    void DestroyInterstitialAd();

    // Rewarded.
    void LoadRewardAd(bool displayImmediately);
    void LoadRewardAd(bool displayImmediately, bool forcedInternalCall);
    void ShowRewardAd();
    void DestroyRewardAd();

    void ShowMediationTestSuite();
    // The entry for the platform's low-memory notice.
    void OnLowMemory();

    // SDK handlers (called on the SDK's worker).
    void OnInitializationFinished(const sdk::InitializationStatus& status);
    void BannerAdLoaded();
    void BannerAdFailedToLoad(const sdk::AdErrorEventArgs& args);
    void BannerAdVisible();
    void BannerAdClosed();
    void BannerAdClicked();
    void InterstitialAdLoaded();
    void InterstitialAdFailedToLoad(const sdk::AdErrorEventArgs& args);
    void InterstitialAdVisible();
    void InterstitialAdClosed();
    void InterstitialAdClick();
    void RewardAdLoaded();
    void RewardAdFailedToLoad(const sdk::AdErrorEventArgs& args);
    void RewardAdFailedToShow(const sdk::AdErrorEventArgs& args);
    void RewardAdVisible();
    void RewardAdRewarded(const sdk::Reward& reward);
    void RewardAdClosed();

    void Awake() override;
    void OnDestroy() override;

private:
    struct BannerPlace {
        std::optional<sdk::AdPosition> anchor;  // none: the point form
        int x = 0;
        int y = 0;
    };

    void PreloadBannerAd();
    void PreloadInterstitialAd() { LoadInterstitialAd(false, true); }
    void PreloadRewardAd();
    void LoadBannerAdAt(const sdk::AdSize& adSize, const BannerPlace& place, bool displayImmediately);
    void SetUpBanner(const sdk::AdSize& adSize, const BannerPlace& place);
    void UnsubscribeBanner();
    void SetUpInterstitial();
    void UnsubscribeInterstitial();
    void SetUpRewarded();
    void UnsubscribeRewarded();
    engine::Routine ReloadBannerAd(sdk::AdSize adSize, BannerPlace place, bool displayImmediately);
    void AttemptBannerAdRetry();
    void AttemptInterstitialAdRetry();
    void AttemptRewardAdRetry();
    engine::Routine RetryBannerAdLoad();
    engine::Routine RetryInterstitialAdLoad();
    engine::Routine RetryRewardAdLoad();
    engine::Routine InterstitialWaitScreen();
    void HideInterstitialLoadingScreen();
    void ReportLoadFailure(const char* event, const std::string& message);

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }
    // Runs on the main thread during its next frame, unless this manager is gone by then.
    void Post(std::function<void()> action);
    // Runs now on the main thread, or posts from any other.
    void OnMain(std::function<void()> action);
    void DebugLog(const std::string& message) const;

    std::thread::id mainThread;
    engine::Ref<AdMob_Manager> self;
    const PlatformAdData* cachedPlatformDataRef = nullptr;
    bool platformDataChosen = false;

    // Touched by both threads.
    std::atomic<bool> adMobInitialized{false};
    std::atomic<bool> grantedPersonalisation{false};
    std::atomic<bool> bannerLoading{false}, bannerReady{false}, bannerVisible{false}, bannerWanted{false};
    std::atomic<int> bannerRetries{0};
    std::atomic<bool> bannerPrev{false};
    std::atomic<int> bannerDepth{0};
    std::atomic<bool> intReady{false}, intLoading{false}, intVisible{false}, intWanted{false};
    std::atomic<int> intRetries{0};
    std::atomic<bool> intLoadingScreenActive{false};
    std::atomic<bool> rewardReady{false}, rewardLoading{false}, rewardVisible{false}, rewardWanted{false};
    std::atomic<int> rewardRetries{0};

    // Main thread only.
    std::shared_ptr<sdk::BannerView> banner;
    std::optional<sdk::AdSize> bannerSize;
    sdk::AdPosition bannerPosition = sdk::AdPosition::Top;
    bool bannerSizeSet = false;
    bool bannerPositionSet = false;
    engine::RoutineHandle bannerReloadRoutine;
    std::vector<long long> bannerSubscriptions;
    std::shared_ptr<sdk::InterstitialAd> interstitial;
    std::vector<long long> interstitialSubscriptions;
    std::shared_ptr<sdk::RewardedAd> rewarded;
    std::vector<long long> rewardedSubscriptions;

    AtomicEvent<>::Subscription waitScreenClosedSubscription = 0;
    AtomicEvent<const sdk::InitializationStatus&>::Subscription initSubscription = 0;
    long long testSuiteSubscription = 0;
};

}  // namespace game
