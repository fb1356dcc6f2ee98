// The full-screen formats of AdMob_Manager: the interstitial with its wait
// screen, the rewarded advert, the mediation test suite and the low-memory
// unload.
#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"
#include "game/ads/ad_log_text.hpp"
#include "game/ads/admob_manager.hpp"
#include "sdk/ads/mediation_test_suite.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace game {
namespace {

using ad_log_text::B;
using ad_log_text::ShortestFloat;
using engine::Debug;

// How long the wait screen stays up for an advert that does not come and close.
constexpr float WaitScreenAbandonSeconds = 3.0f;

}  // namespace

// ---- Interstitial ----

void AdMob_Manager::LoadInterstitialAd(bool displayImmediately, bool useWaitScreen) {
    // A call made before AdMob is initialized is dropped, not queued: it returns before the wish
    // to show is noted.
    if (!enableAdMob || !adMobInitialized) return;
    DebugLog("AdMob Debug - LoadInterstitialAd(" + B(displayImmediately) + ", " + B(useWaitScreen) + ")");
    // One load at a time. With displayImmediately set while a load is running, ShowInterstitialAd
    // notes the wish and comes back through the forced overload, which finds the same flag and
    // starts no second load.
    if (intLoading || intReady || intVisible) {
        if (displayImmediately) ShowInterstitialAd(useWaitScreen);
        return;
    }
    OnMain([this] { SetUpInterstitial(); });
    // Set here rather than in the posted work, so that a second call arriving before the work runs
    // takes the early return above.
    intLoading = true;
    intWanted = displayImmediately;
    Post([this] {
        if (interstitial) interstitial->LoadAd(GenerateAdRequest());
    });
}

// ShowInterstitialAd uses the forced form when nothing is ready. It loads with false and sets
// intWanted afterwards: passing true while a load is pending would call ShowInterstitialAd again,
// which would come straight back here without end.
void AdMob_Manager::LoadInterstitialAd(bool displayImmediately, bool useWaitScreen, bool forcedInternalCall) {
    if (!enableAdMob || !adMobInitialized) return;
    if (!forcedInternalCall) {
        LoadInterstitialAd(displayImmediately, useWaitScreen);
        return;
    }
    LoadInterstitialAd(false, useWaitScreen);
    intWanted = displayImmediately;
}

// Each load gets a new advert object. The old one is unsubscribed while the member still points to
// it, because the stored tokens belong to its events. Without platform data the pointer ends up
// empty, and the posted load and show then do nothing.
void AdMob_Manager::SetUpInterstitial() {
    if (interstitial) {
        UnsubscribeInterstitial();
        interstitial->Destroy();
    }
    const PlatformAdData* data = GetPlatformAdData();
    if (!data) {
        interstitial.reset();
        return;
    }
    interstitial = sdk::InterstitialAd::Create(data->interstitialId);
    // The order matters: UnsubscribeInterstitial finds each token by its position in this list and
    // expects exactly five, so a new event has to be added in both places.
    interstitialSubscriptions = {
        interstitial->OnAdClosed.Subscribe([this] { InterstitialAdClosed(); }),
        interstitial->OnAdLoaded.Subscribe([this] { InterstitialAdLoaded(); }),
        interstitial->OnAdOpening.Subscribe([this] { InterstitialAdVisible(); }),
        interstitial->OnAdLeavingApplication.Subscribe([this] { InterstitialAdClick(); }),
        interstitial->OnAdFailedToLoad.Subscribe(
            [this](const sdk::AdErrorEventArgs& a) { InterstitialAdFailedToLoad(a); }),
    };
}

void AdMob_Manager::UnsubscribeInterstitial() {
    if (!interstitial || interstitialSubscriptions.size() != 5) return;
    interstitial->OnAdClosed.Unsubscribe(interstitialSubscriptions[0]);
    interstitial->OnAdLoaded.Unsubscribe(interstitialSubscriptions[1]);
    interstitial->OnAdOpening.Unsubscribe(interstitialSubscriptions[2]);
    interstitial->OnAdLeavingApplication.Unsubscribe(interstitialSubscriptions[3]);
    interstitial->OnAdFailedToLoad.Unsubscribe(interstitialSubscriptions[4]);
    interstitialSubscriptions.clear();
}

void AdMob_Manager::ShowInterstitialAd(bool useWaitScreen) {
    if (!enableAdMob || !adMobInitialized) return;
    DebugLog("AdMob Debug - ShowInterstitialAd(" + B(useWaitScreen) + ")");
    // Noted before the ready check, so an advert that is still loading is shown by
    // InterstitialAdLoaded once it arrives.
    intWanted = true;
    if (intVisible) return;
    if (!intReady) {
        LoadInterstitialAd(true, useWaitScreen, true);
        return;
    }
    if (useWaitScreen && useInterstitialWaitScreen) {
        if (interstitialWaitScreen) {
            OnMain([this] { StartCoroutine(InterstitialWaitScreen()); });
            return;
        }
        Debug::LogError("Wait screen enabled but no gameobject was set! Interstitial will not be delayed..");
    }
    // The member is read when the work runs, not when it is posted, so the advert shown is the one
    // held at that moment.
    Post([this] {
        if (interstitial) interstitial->Show();
    });
}

// Hides the banner, puts up the wait screen a frame later, holds it for interstitialWaitTime and
// then asks for the advert. The routine ends when the close event has cleared
// intLoadingScreenActive, or gives up after WaitScreenAbandonSeconds.
engine::Routine AdMob_Manager::InterstitialWaitScreen() {
    if (!enableAdMob || !adMobInitialized) co_return;
    HideBannerAd(true);
    co_await engine::NextFrame{};
    if (interstitialWaitScreen) interstitialWaitScreen->SetActive(true);
    intLoadingScreenActive = true;
    co_await engine::WaitForSecondsRealtime(interstitialWaitTime);
    // A token left from an earlier run is released first, so one close never hides the screen
    // through two subscriptions. Subscribing before Show is posted means that even a very quick
    // close is heard.
    if (waitScreenClosedSubscription) OnInterstitialAdClosed.Unsubscribe(waitScreenClosedSubscription);
    // Raised on the SDK's worker; the screen is a scene object, so it goes on the main thread.
    waitScreenClosedSubscription =
        OnInterstitialAdClosed.Subscribe([this] { OnMain([this] { HideInterstitialLoadingScreen(); }); });
    Post([this] {
        if (interstitial) interstitial->Show();
    });
    // Counted from the request to show, in unscaled time, so a paused game still gets out of the
    // wait screen. With frames of 0.5 s the sum reaches 3.0 after six frames, and the seventh
    // check gives up.
    float elapsed = 0.0f;
    for (;;) {
        if (!intLoadingScreenActive) co_return;
        if (elapsed < WaitScreenAbandonSeconds) {
            co_await engine::NextFrame{};
            elapsed += engine::Time::unscaledDeltaTime();
        } else {
            CancelInterstitialAd();
            HideInterstitialLoadingScreen();
            co_return;
        }
    }
}

// Reached from the close event and from the abandoned wait. The subscription is released before
// the flag is tested, so it goes even when the screen is already down; a token of 0 means none is
// held.
void AdMob_Manager::HideInterstitialLoadingScreen() {
    if (waitScreenClosedSubscription) {
        OnInterstitialAdClosed.Unsubscribe(waitScreenClosedSubscription);
        waitScreenClosedSubscription = 0;
    }
    // Once per showing of the wait screen: a late close after an abandoned wait pops nothing.
    if (!intLoadingScreenActive) return;
    if (interstitialWaitScreen) interstitialWaitScreen->SetActive(false);
    ShowBannerAd(false);
    intLoadingScreenActive = false;
}

// Only withdraws the wish to show. A loaded advert stays ready, and a Show already posted still
// runs.
void AdMob_Manager::CancelInterstitialAd() {
    intWanted = false;
    DebugLog("Got request to cancel interstitial..");
}

void AdMob_Manager::DestroyInterstitialAd() {
    intReady = false;
    intLoading = false;
    intVisible = false;
    intWanted = false;
    DebugLog("AdMob Debug - DestroyInterstitialAd()");
    if (interstitial) {
        // The work holds its own copy of the pointer, so it destroys this advert even if
        // SetUpInterstitial has put another in the member by then.
        Post([ad = interstitial] { ad->Destroy(); });
    }
}

void AdMob_Manager::InterstitialAdLoaded() {
    intRetries = 0;
    // The flags change before the event and the show below, since ShowInterstitialAd would start
    // another load if intReady were still false.
    intReady = true;
    intLoading = false;
    OnInterstitialAdReady.Invoke();
    // The wait-screen choice of the first request is not stored, so a show that had to wait for
    // its load asks for the wait screen.
    if (intWanted) ShowInterstitialAd(true);
}

void AdMob_Manager::InterstitialAdVisible() {
    intVisible = true;
    OnInterstitialAdShown.Invoke();
}

// Keeps the next interstitial in stock by loading as soon as one closes. Both flags must be
// cleared first, or LoadInterstitialAd would return early. That load also sets intWanted to false,
// so the new advert waits for a fresh request.
void AdMob_Manager::InterstitialAdClosed() {
    intReady = false;
    intVisible = false;
    OnInterstitialAdClosed.Invoke();
    LoadInterstitialAd(false, true);
}

void AdMob_Manager::InterstitialAdClick() {}

// intLoading is cleared so that the retry can start a load. intWanted is left alone, and
// RetryInterstitialAdLoad carries it over.
void AdMob_Manager::InterstitialAdFailedToLoad(const sdk::AdErrorEventArgs& args) {
    intReady = false;
    intLoading = false;
    if (debugLogging) Debug::LogError("Failed to load interstitial ad: " + args.Message);
    OnInterstitialAdFailedToLoad.Invoke(args);
    ReportLoadFailure("interstitial_ad_load_failed", args.Message);
    Post([this] { AttemptInterstitialAdRetry(); });
}

void AdMob_Manager::AttemptInterstitialAdRetry() {
    // With a limit of 3, retries start at counts 0, 1 and 2 and then stop. A successful load sets
    // the count back to 0.
    if (sdk::MobileAds::IsNetworkReachable() && intRetries < maxAutomaticAdLoadRetries) {
        StartCoroutine(RetryInterstitialAdLoad());
    }
}

engine::Routine AdMob_Manager::RetryInterstitialAdLoad() {
    if (!enableAdMob) co_return;
    DebugLog("Waiting " + ShortestFloat(timeBetweenAdLoadRetry) +
             " seconds to retry interstitial ad loading..");
    co_await engine::WaitForSecondsRealtime(timeBetweenAdLoadRetry);
    intRetries += 1;
    // The wish is read after the wait, so a show requested or cancelled meanwhile counts. It has
    // to be passed on because LoadInterstitialAd overwrites intWanted with its argument.
    Post([this, wanted = intWanted.load()] { LoadInterstitialAd(wanted, true); });
}

// ---- Rewarded ----

void AdMob_Manager::PreloadRewardAd() {
    if (rewardAdsEnabled) LoadRewardAd(false);
}

void AdMob_Manager::LoadRewardAd(bool displayImmediately) {
    if (!enableAdMob || !adMobInitialized || !rewardAdsEnabled) return;
    DebugLog("AdMob Debug - LoadRewardAd(" + B(displayImmediately) + ")");
    // The same guard as for the interstitial: a request to show during a load goes through
    // ShowRewardAd and the forced overload, and ends with rewardWanted set and no second load.
    if (rewardLoading || rewardReady || rewardVisible) {
        if (displayImmediately) {
            DebugLog("AdMob Debug - Reward ad already pending/ready, force showing!");
            ShowRewardAd();
        }
        return;
    }
    DebugLog("AdMob Debug - Reward ad loading!");
    OnMain([this] { SetUpRewarded(); });
    rewardLoading = true;
    rewardWanted = displayImmediately;
    Post([this] {
        if (rewarded) rewarded->LoadAd(GenerateAdRequest());
    });
}

// Does nothing without a rewarded advert id for this platform. The forced path loads with false
// and sets the wish afterwards, which keeps ShowRewardAd and this method from calling each other
// without end.
void AdMob_Manager::LoadRewardAd(bool displayImmediately, bool forcedInternalCall) {
    if (!enableAdMob || !adMobInitialized || !rewardAdsEnabled) return;
    const PlatformAdData* data = cachedPlatformDataRef;
    if (!data || data->rewardId.empty()) return;
    if (!forcedInternalCall) {
        LoadRewardAd(displayImmediately);
        return;
    }
    LoadRewardAd(false);
    rewardWanted = displayImmediately;
}

// Unlike the interstitial, the rewarded object is created once and reused for later loads, so its
// subscriptions are made only once too.
void AdMob_Manager::SetUpRewarded() {
    if (!rewardAdsEnabled || rewarded) return;
    const PlatformAdData* data = GetPlatformAdData();
    if (!data) return;
    rewarded = sdk::RewardedAd::Create(data->rewardId);
    // UnsubscribeRewarded relies on this order and on the count of six.
    rewardedSubscriptions = {
        rewarded->OnAdClosed.Subscribe([this] { RewardAdClosed(); }),
        rewarded->OnAdLoaded.Subscribe([this] { RewardAdLoaded(); }),
        rewarded->OnAdOpening.Subscribe([this] { RewardAdVisible(); }),
        rewarded->OnUserEarnedReward.Subscribe([this](const sdk::Reward& r) { RewardAdRewarded(r); }),
        rewarded->OnAdFailedToLoad.Subscribe(
            [this](const sdk::AdErrorEventArgs& a) { RewardAdFailedToLoad(a); }),
        rewarded->OnAdFailedToShow.Subscribe(
            [this](const sdk::AdErrorEventArgs& a) { RewardAdFailedToShow(a); }),
    };
}

void AdMob_Manager::UnsubscribeRewarded() {
    if (!rewarded || rewardedSubscriptions.size() != 6) return;
    rewarded->OnAdClosed.Unsubscribe(rewardedSubscriptions[0]);
    rewarded->OnAdLoaded.Unsubscribe(rewardedSubscriptions[1]);
    rewarded->OnAdOpening.Unsubscribe(rewardedSubscriptions[2]);
    rewarded->OnUserEarnedReward.Unsubscribe(rewardedSubscriptions[3]);
    rewarded->OnAdFailedToLoad.Unsubscribe(rewardedSubscriptions[4]);
    rewarded->OnAdFailedToShow.Unsubscribe(rewardedSubscriptions[5]);
    rewardedSubscriptions.clear();
}

void AdMob_Manager::ShowRewardAd() {
    if (!enableAdMob || !adMobInitialized || !rewardAdsEnabled) return;
    DebugLog("AdMob Debug - ShowRewardAd()");
    // Survives a pending load: RewardAdLoaded reads it and shows the advert on arrival.
    rewardWanted = true;
    if (rewardVisible) return;
    if (!rewardReady) {
        LoadRewardAd(true, true);
        return;
    }
    Post([this] {
        if (rewarded) rewarded->Show();
    });
}

// Resets the state flags only. The advert object and its subscriptions stay, and the next load
// goes through the same object.
void AdMob_Manager::DestroyRewardAd() {
    rewardReady = false;
    rewardLoading = false;
    rewardVisible = false;
    rewardWanted = false;
    DebugLog("AdMob Debug - DestroyRewardAd()");
}

void AdMob_Manager::RewardAdLoaded() {
    rewardRetries = 0;
    rewardReady = true;
    rewardLoading = false;
    OnRewardAdReady.Invoke();
    if (rewardWanted) ShowRewardAd();
}

void AdMob_Manager::RewardAdVisible() {
    rewardVisible = true;
    OnRewardAdShown.Invoke();
    // Paired with ShowBannerAd in RewardAdClosed, which brings the banner back.
    HideBannerAd(true);
}

// Passes the reward on without touching any flag; the showing ends with RewardAdClosed.
void AdMob_Manager::RewardAdRewarded(const sdk::Reward& reward) {
    OnRewardAdRewarded.Invoke(reward);
}

// No new load starts here, unlike after an interstitial. The next one comes from a later call to
// PreloadRewardAd, LoadRewardAd or ShowRewardAd.
void AdMob_Manager::RewardAdClosed() {
    rewardReady = false;
    rewardVisible = false;
    DebugLog("Reward ad closed..");
    OnRewardAdClosed.Invoke();
    ShowBannerAd(false);
}

void AdMob_Manager::RewardAdFailedToLoad(const sdk::AdErrorEventArgs& args) {
    rewardReady = false;
    rewardLoading = false;
    if (debugLogging) Debug::LogError("Failed to load reward ad: " + args.Message);
    OnRewardAdFailedToLoad.Invoke(args);
    ReportLoadFailure("reward_ad_load_failed", args.Message);
    Post([this] { AttemptRewardAdRetry(); });
}

// The advert no longer counts as ready, so the retry loads a new one. ShowRewardAd left
// rewardWanted set, so that advert is shown when it arrives unless the wish is cleared first.
void AdMob_Manager::RewardAdFailedToShow(const sdk::AdErrorEventArgs& args) {
    rewardReady = false;
    rewardLoading = false;
    if (debugLogging) Debug::LogError("Failed to show reward ad: " + args.Message);
    OnRewardAdFailedToShow.Invoke(args);
    ReportLoadFailure("reward_ad_show_failed", args.Message);
    Post([this] { AttemptRewardAdRetry(); });
}

void AdMob_Manager::AttemptRewardAdRetry() {
    if (sdk::MobileAds::IsNetworkReachable() && rewardRetries < maxAutomaticAdLoadRetries) {
        StartCoroutine(RetryRewardAdLoad());
    }
}

engine::Routine AdMob_Manager::RetryRewardAdLoad() {
    if (!enableAdMob) co_return;
    DebugLog("Waiting " + ShortestFloat(timeBetweenAdLoadRetry) + " seconds to retry reward ad loading..");
    co_await engine::WaitForSecondsRealtime(timeBetweenAdLoadRetry);
    // Counted after the wait, just before the load is posted; RewardAdLoaded resets it.
    rewardRetries += 1;
    Post([this, wanted = rewardWanted.load()] { LoadRewardAd(wanted); });
}

// ---- Test suite and memory ----

void AdMob_Manager::ShowMediationTestSuite() {
    // Both switches stay on after this method returns, so failed loads are logged from here on.
    enableTestMode = true;
    debugLogging = true;
#ifdef NDEBUG
    Debug::Log(
        "AdMob Debug - This is not a development build: if the mediation test suite complains about the main "
        "thread, use a development build or put this device in the test-device list.");
#endif
    Post([this] {
        // The suite gets its request before it opens.
        sdk::MediationTestSuite::SetAdRequest(GenerateAdRequest());
        sdk::MediationTestSuite::Show();
    });
}

// Logged whatever debugLogging says. Clearing the state of all formats lets later load calls start
// afresh instead of stopping at a stale ready flag.
void AdMob_Manager::OnLowMemory() {
    Debug::LogError("Low memory! AdMob ads have been unloaded to prevent an app crash!");
    DestroyRewardAd();
    DestroyBannerAd(true);
    DestroyInterstitialAd();
}

}  // namespace game
