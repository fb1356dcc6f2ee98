/*
 * Drives the banner adverts against the mobile-ads SDK, together with start-up, consent and
 * request building. Awake leads through the SDK's start-up callback to the first loads; a load
 * records the wish, builds a hidden view and posts the request, and the handlers then update the
 * state flags and show or hide the view. The wish (bannerWanted) is kept apart from the state
 * (loading, ready, visible), so a show or hide made during a load takes effect when the load ends.
 * Awake must come first, because it sets the thread id and the self reference that posting relies
 * on.
 */
#include "game/ads/admob_manager.hpp"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/core/debug.hpp"
#include "engine/core/main_thread_dispatcher.hpp"
#include "engine/platform/player_prefs.hpp"
#include "game/ads/ad_log_text.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "sdk/ads/mediation_test_suite.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace game {
namespace {

using ad_log_text::B;
using ad_log_text::ShortestFloat;
using engine::Debug;

std::string SizeText(const sdk::AdSize& size) {
    return size.ToString();
}

}  // namespace

AdMob_Manager* AdMob_Manager::instance = nullptr;

// These events are static and so outlive any one manager, which is why OnDestroy has to take this
// manager's own handlers off them.
AtomicEvent<const sdk::InitializationStatus&> AdMob_Manager::OnInitializationComplete;
AtomicEvent<> AdMob_Manager::OnBannerAdReady;
AtomicEvent<> AdMob_Manager::OnBannerAdShown;
AtomicEvent<> AdMob_Manager::OnBannerAdClosed;
AtomicEvent<const sdk::AdErrorEventArgs&> AdMob_Manager::OnBannerAdFailedToLoad;
AtomicEvent<> AdMob_Manager::OnInterstitialAdReady;
AtomicEvent<> AdMob_Manager::OnInterstitialAdShown;
AtomicEvent<> AdMob_Manager::OnInterstitialAdClosed;
AtomicEvent<const sdk::AdErrorEventArgs&> AdMob_Manager::OnInterstitialAdFailedToLoad;
AtomicEvent<> AdMob_Manager::OnRewardAdReady;
AtomicEvent<> AdMob_Manager::OnRewardAdShown;
AtomicEvent<const sdk::Reward&> AdMob_Manager::OnRewardAdRewarded;
AtomicEvent<> AdMob_Manager::OnRewardAdClosed;
AtomicEvent<const sdk::AdErrorEventArgs&> AdMob_Manager::OnRewardAdFailedToShow;
AtomicEvent<const sdk::AdErrorEventArgs&> AdMob_Manager::OnRewardAdFailedToLoad;

// The record is chosen at compile time. The returned pointer aims into this object, so it is valid
// only as long as the object is.
const AdMob_Manager::PlatformAdData* AdMob_Manager::PlatformData::GetActive() const {
#if defined(__ANDROID__) || defined(__linux__) || defined(_WIN32) || \
    (defined(__APPLE__) && !defined(TARGET_OS_IPHONE))
    // Android, and desktops (the editor's platforms) use the Android ids.
    return &AndroidAdData;
#elif defined(__APPLE__)
    return &IosAdData;
#else
    Debug::LogError("Unknown runtime platform! We don't know which admob ids to use!");
    return nullptr;
#endif
}

// A null result is not cached: on an unknown platform each call asks again and logs the error
// again.
const AdMob_Manager::PlatformAdData* AdMob_Manager::GetPlatformAdData() {
    if (!cachedPlatformDataRef) cachedPlatformDataRef = platformAdData.GetActive();
    return cachedPlatformDataRef;
}

// The actions capture a raw this, so the guard is tested at the moment the action runs; without
// it, an action queued before destruction would use a dead manager.
void AdMob_Manager::Post(std::function<void()> action) {
    engine::MainThreadDispatcher::Enqueue([guard = self, action = std::move(action)] {
        if (guard) action();
    });
}

// On the main thread the action is finished when this returns, and it can overtake actions posted
// earlier. From another thread it has merely been queued.
void AdMob_Manager::OnMain(std::function<void()> action) {
    if (OnMainThread()) {
        action();
    } else {
        Post(std::move(action));
    }
}

void AdMob_Manager::DebugLog(const std::string& message) const {
    if (debugLogging) Debug::Log(message);
}

void AdMob_Manager::Awake() {
    // The thread id and self are set before the enabled test because HideBannerAd reaches OnMain
    // even when adverts are turned off.
    mainThread = std::this_thread::get_id();
    self = engine::Ref<AdMob_Manager>(this);
    if (!instance) instance = this;
    // A missing key reads as 0, so personalisation counts as refused until a grant has been
    // stored.
    grantedPersonalisation = engine::PlayerPrefs::GetInt(PREF_PERSONALISATION, 0) == 1;
    if (!enableAdMob) {
        Debug::Log("AdMob is not enabled, not adverts will be triggered!");
        return;
    }
    // Chosen here on the main thread, so handlers only ever read it.
    const PlatformAdData* data = GetPlatformAdData();
    if (debugLogging && data) {
        Debug::Log("AdMob Debug - App ID: " + data->appId);
        Debug::Log("AdMob Debug - Mediation Ad Unit ID: " + data->mediationMoPubAdUnitId);
        Debug::Log("AdMob Debug - Child Directed Treatment: " + B(data->tagForChildDirectedTreatment));
    }
    // Subscribing comes before Initialize so that an early callback is not lost. The callback
    // given to the SDK captures nothing and goes through the static event, so the SDK never holds
    // a pointer to this manager.
    initSubscription = OnInitializationComplete.Subscribe(
        [this](const sdk::InitializationStatus& s) { OnInitializationFinished(s); });
    sdk::MobileAds::Initialize(
        [](const sdk::InitializationStatus& s) { OnInitializationComplete.Invoke(s); });
    testSuiteSubscription = sdk::MediationTestSuite::OnMediationTestSuiteDismissed().Subscribe(
        [] { Debug::Log("Mediation test suite closed."); });
}

// Handlers are removed before the wait below; the other way round, a new one could start after the
// wait and run on a destroyed object. A subscription of 0 means it was never made, as when adverts
// are disabled.
void AdMob_Manager::OnDestroy() {
    if (initSubscription) OnInitializationComplete.Unsubscribe(initSubscription);
    if (testSuiteSubscription)
        sdk::MediationTestSuite::OnMediationTestSuiteDismissed().Unsubscribe(testSuiteSubscription);
    if (waitScreenClosedSubscription) OnInterstitialAdClosed.Unsubscribe(waitScreenClosedSubscription);
    UnsubscribeBanner();
    UnsubscribeInterstitial();
    UnsubscribeRewarded();
    // A handler already running on the SDK's worker finishes before this object goes.
    sdk::MobileAds::Worker().WaitIdle();
    // A second manager leaves the pointer to the first one alone.
    if (instance == this) instance = nullptr;
}

void AdMob_Manager::OnInitializationFinished(const sdk::InitializationStatus& status) {
    if (!enableAdMob) return;
    // Set before the first loads are handed over, because LoadBannerAdAt builds no view while this
    // is false.
    adMobInitialized = true;
    if (debugLogging) {
        Debug::Log("AdMob Initialization Complete!");
        const std::string line(39, '=');
        for (const auto& [name, adapter] : status.AdapterStatusMap) {
            Debug::Log(line);
            Debug::Log("AdMob Adapter: " + name);
            Debug::Log(adapter.Description);
            Debug::Log(adapter.InitializationState == sdk::AdapterStatus::State::Ready ? "Ready!"
                                                                                       : "Not Ready..");
            Debug::Log(line);
        }
    }
    // The first loads reach the SDK and start routines, so they run on the main thread.
    OnMain([this] {
        if (rewardAdsEnabled) LoadRewardAd(false);
        PreloadBannerAd();
        LoadInterstitialAd(false, true);
    });
}

// The "npa" extra asks for non-personalised adverts, so it is the inverse of the consent: granted
// sends "0", refused sends "1". Consent is read anew for each request. Without a platform record,
// the child-directed tag is false and no device ids are added beyond the simulator's.
sdk::AdRequest AdMob_Manager::GenerateAdRequest() {
    sdk::AdRequest::Builder builder;
    builder.AddExtra("npa", grantedPersonalisation ? "0" : "1");
    const PlatformAdData* data = GetPlatformAdData();
    if (enableTestMode) {
        builder.AddTestDevice("SIMULATOR");
        if (data) {
            for (const std::string& id : data->testDeviceIds) builder.AddTestDevice(id);
        }
    }
    sdk::MobileAds::SetMediatedNetworkGdprConsent(grantedPersonalisation);
    builder.TagForChildDirectedTreatment(data && data->tagForChildDirectedTreatment);
    return builder.Build();
}

void AdMob_Manager::SetPersonalisationGranted(bool isGranted) {
    engine::PlayerPrefs::SetInt(PREF_PERSONALISATION, isGranted ? 1 : 0);
    // The one choice the player makes here; written now so a crash cannot lose it.
    engine::PlayerPrefs::Save();
    // Nothing is reloaded here; the new choice takes effect with the next request.
    grantedPersonalisation = isGranted;
}

// ---- Banner ----

void AdMob_Manager::PreloadBannerAd() {
    if (preloadSmartBanner) {
        // A banner asked for before start-up has left just bannerLoading and bannerWanted behind.
        // The wish is carried on here, and because bannerLoading is set with no size remembered,
        // LoadBannerAdAt goes through ReloadBannerAd, which clears the flag and then loads.
        LoadBannerAd(sdk::AdSize::SmartBanner, preloadSmartBannerPosition,
                     displayPreloadSmartBannerImmediately || bannerWanted);
    }
}

void AdMob_Manager::LoadBannerAd(const sdk::AdSize& adSize, sdk::AdPosition adPosition,
                                 bool displayImmediately) {
    if (!enableAdMob) return;
    DebugLog("AdMob Debug - LoadBannerAd(" + SizeText(adSize) + ", " + sdk::ToString(adPosition) + ", " +
             B(displayImmediately) + ")");
    LoadBannerAdAt(adSize, BannerPlace{adPosition, 0, 0}, displayImmediately);
}

void AdMob_Manager::LoadBannerAd(const sdk::AdSize& adSize, int xPos, int yPos, bool displayImmediately) {
    if (!enableAdMob) return;
    DebugLog("AdMob Debug - LoadBannerAd(" + SizeText(adSize) + ", " + std::to_string(xPos) + ", " +
             std::to_string(yPos) + ", " + B(displayImmediately) + ")");
    LoadBannerAdAt(adSize, BannerPlace{std::nullopt, xPos, yPos}, displayImmediately);
}

void AdMob_Manager::LoadBannerAd(int width, int height, sdk::AdPosition adLayout, bool displayImmediately) {
    if (!enableAdMob) return;
    LoadBannerAd(sdk::AdSize(width, height), adLayout, displayImmediately);
}

void AdMob_Manager::LoadBannerAd(int width, int height, int xPos, int yPos, bool displayImmediately) {
    if (!enableAdMob) return;
    LoadBannerAd(sdk::AdSize(width, height), xPos, yPos, displayImmediately);
}

// The forced form loads with false so that LoadBannerAdAt cannot call ShowBannerAd(true), which
// would reset the overlay depth. The wish is set after the load because LoadBannerAdAt overwrites
// it; BannerAdLoaded then acts on it. With no remembered size, neither form does anything.
void AdMob_Manager::LoadBannerAd(bool displayImmediately, bool forcedInternalCall) {
    if (!enableAdMob || !bannerSizeSet || !bannerSize) return;
    if (!forcedInternalCall) {
        LoadBannerAd(*bannerSize, bannerPosition, displayImmediately);
        return;
    }
    LoadBannerAd(*bannerSize, bannerPosition, false);
    bannerWanted = displayImmediately;
}

// Three cases: a banner under way or present with the same size is moved, one with another size is
// destroyed and reloaded, and with none a new view is built. For example, with a 320x50 banner
// ready, asking for 320x50 at another anchor moves it, while asking for 300x250 starts
// ReloadBannerAd.
void AdMob_Manager::LoadBannerAdAt(const sdk::AdSize& adSize, const BannerPlace& place,
                                   bool displayImmediately) {
    bannerWanted = displayImmediately;
    if (bannerLoading || bannerReady || bannerVisible) {
        if (bannerSizeSet && bannerSize && adSize == *bannerSize) {
            if (place.anchor) {
                // The same view, moved: at once, on this thread.
                if (!bannerPositionSet || bannerPosition != *place.anchor) {
                    bannerPosition = *place.anchor;
                    if (adMobInitialized && banner) banner->SetPosition(*place.anchor);
                }
            } else if (adMobInitialized) {
                Post([this, x = place.x, y = place.y] {
                    if (banner) banner->SetPosition(x, y);
                });
            }
            // If the banner is still loading, this records the wish and BannerAdLoaded does the
            // showing.
            if (displayImmediately && !bannerVisible) ShowBannerAd(true);
            return;
        }
        // The handle is kept so that HideBannerAd can stop the reload during its wait.
        bannerReloadRoutine = StartCoroutine(ReloadBannerAd(adSize, place, displayImmediately));
        return;
    }
    bannerLoading = true;
    // Before start-up this only marks the banner as on its way; the preload takes it up.
    if (!adMobInitialized) return;
    SetUpBanner(adSize, place);
    Post([this] {
        // The request is built when the action runs, so it carries the consent that holds then.
        if (banner) banner->LoadAd(GenerateAdRequest());
    });
}

void AdMob_Manager::SetUpBanner(const sdk::AdSize& adSize, const BannerPlace& place) {
    if (banner) {
        // The old view's handlers go first, so that its late events cannot change the flags that
        // now describe the new view.
        UnsubscribeBanner();
        banner->Destroy();
    }
    const PlatformAdData* data = GetPlatformAdData();
    if (!data) return;  // no ids on this platform: no view
    banner = place.anchor ? sdk::BannerView::Create(data->bannerId, adSize, *place.anchor)
                          : sdk::BannerView::Create(data->bannerId, adSize, place.x, place.y);
    // The view starts hidden so that a finished load does not put it on screen unless bannerWanted
    // says so.
    banner->Hide();
    // The order matters: UnsubscribeBanner pairs these with their events by index, so entry 1 must
    // stay OnAdLoaded's. An added handler also changes the count of 5 tested there.
    bannerSubscriptions = {
        banner->OnAdClosed.Subscribe([this] { BannerAdClosed(); }),
        banner->OnAdLoaded.Subscribe([this] { BannerAdLoaded(); }),
        banner->OnAdOpening.Subscribe([this] { BannerAdVisible(); }),
        banner->OnAdLeavingApplication.Subscribe([this] { BannerAdClicked(); }),
        banner->OnAdFailedToLoad.Subscribe(
            [this](const sdk::AdErrorEventArgs& a) { BannerAdFailedToLoad(a); }),
    };
    if (place.anchor) {
        bannerVisible = false;
        bannerReady = false;
    }
    bannerSize = adSize;
    bannerSizeSet = true;
    bannerPositionSet = true;
    // A banner placed by point has no anchor to remember, so TopLeft is kept, and loads from
    // memory use that corner.
    bannerPosition = place.anchor ? *place.anchor : sdk::AdPosition::TopLeft;
}

void AdMob_Manager::UnsubscribeBanner() {
    // The list is empty after the first call, so calling this again does nothing.
    if (!banner || bannerSubscriptions.size() != 5) return;
    banner->OnAdClosed.Unsubscribe(bannerSubscriptions[0]);
    banner->OnAdLoaded.Unsubscribe(bannerSubscriptions[1]);
    banner->OnAdOpening.Unsubscribe(bannerSubscriptions[2]);
    banner->OnAdLeavingApplication.Unsubscribe(bannerSubscriptions[3]);
    banner->OnAdFailedToLoad.Unsubscribe(bannerSubscriptions[4]);
    bannerSubscriptions.clear();
}

// The size and place are taken by value because the routine outlives its caller's references. The
// forced destroy clears the loading, ready and visible flags, so the load after the wait takes the
// new-view path instead of asking for another reload. The ten frames give the posted Destroy time
// to run first.
engine::Routine AdMob_Manager::ReloadBannerAd(sdk::AdSize adSize, BannerPlace place,
                                              bool displayImmediately) {
    DestroyBannerAd(true);
    co_await engine::WaitFrames(10);
    if (place.anchor) {
        LoadBannerAd(adSize, *place.anchor, displayImmediately);
    } else {
        LoadBannerAd(adSize, place.x, place.y, displayImmediately);
    }
}

// Overlay hides nest and are undone by as many ShowBannerAd(false) calls. With a wanted banner,
// two overlays take the depth to 1 and then 2; the first show brings it back to 1 and returns, the
// second reaches 0 and restores the saved wish.
void AdMob_Manager::HideBannerAd(bool isOverlay) {
    DebugLog("AdMob Debug - HideBannerAd(" + B(isOverlay) + ")");
    if (isOverlay) {
        // Saved at depth 0 only: a nested hide would store the false that the first one has
        // already written.
        if (bannerDepth == 0) bannerPrev = bannerWanted.load();
        bannerDepth += 1;
    }
    DebugLog("AdMob Debug - bannerOverlayDepth is now " + std::to_string(bannerDepth));
    OnMain([this] {
        // A reload still waiting would otherwise bring the banner back with the wish it was
        // started with.
        if (bannerReloadRoutine) StopCoroutine(bannerReloadRoutine);
    });
    bannerVisible = false;
    bannerWanted = false;
    if (adMobInitialized) {
        Post([this] {
            if (banner) banner->Hide();
        });
    }
}

void AdMob_Manager::ShowBannerAd(bool forceShow) {
    if (!enableAdMob) return;
    DebugLog("AdMob Debug - ShowBannerAd(" + B(forceShow) + ")");
    // A forced show, or one with no overlay open, drops the whole overlay count; otherwise the
    // call closes one overlay.
    if (bannerDepth <= 0 || forceShow) {
        bannerWanted = true;
        bannerDepth = 0;
    } else {
        DebugLog("AdMob Debug - bannerOverlayDepth was " + std::to_string(bannerDepth));
        if (--bannerDepth > 0) return;
        DebugLog("AdMob Debug - bannerOverlayDepth is now " + std::to_string(bannerDepth) +
                 " setting wanted visible state to " + B(bannerPrev));
        bannerWanted = bannerPrev.load();
        DebugLog("Banner wanted set to prev state: " + B(bannerWanted));
        // The banner was not wanted before the overlays opened, so it stays hidden.
        if (!bannerWanted) return;
    }
    if (bannerVisible) return;
    if (bannerReady) {
        if (adMobInitialized) {
            Post([this] {
                if (banner) banner->Show();
            });
        }
    } else if (!bannerLoading) {
        // Neither ready nor loading: the remembered banner is loaded again. While a load is
        // running nothing is needed here, as BannerAdLoaded reads the wish.
        OnMain([this] { LoadBannerAd(true, true); });
    }
}

// Without force, an existing view is merely hidden and keeps its size, position and loaded advert.
// With force, the remembered state is wiped at once and the view is destroyed by a posted action.
void AdMob_Manager::DestroyBannerAd(bool forceDestroy) {
    DebugLog("AdMob Debug - DestroyBannerAd(" + B(forceDestroy) + ")");
    if (forceDestroy || !banner) {
        bannerReady = false;
        bannerLoading = false;
        bannerVisible = false;
        bannerWanted = false;
        bannerSize.reset();
        bannerPosition = sdk::AdPosition::Top;
        bannerSizeSet = false;
        bannerPositionSet = false;
    }
    if (!banner) return;
    if (!forceDestroy) {
        HideBannerAd(false);
        return;
    }
    UnsubscribeBanner();
    if (adMobInitialized) {
        // The action holds its own share of the view, so the view lives until then even if
        // SetUpBanner has replaced the member.
        Post([view = banner] { view->Destroy(); });
    }
}

void AdMob_Manager::BannerAdLoaded() {
    // The flags change before the event is raised, so listeners already see the banner as ready.
    // Resetting the retries gives a later failure the full number of attempts again.
    bannerReady = true;
    bannerLoading = false;
    bannerRetries = 0;
    DebugLog("Banner ad loaded..");
    OnBannerAdReady.Invoke();
    if (bannerWanted) {
        ShowBannerAd(false);
    } else {
        HideBannerAd(false);
    }
}

void AdMob_Manager::BannerAdVisible() {
    // ShowBannerAd does not set this flag; it turns true when the SDK reports the view open. A
    // hide may have come in between, hence the test of the wish below.
    bannerVisible = true;
    OnBannerAdShown.Invoke();
    if (!bannerWanted) HideBannerAd(false);
}

void AdMob_Manager::BannerAdClosed() {
    bannerVisible = false;
    OnBannerAdClosed.Invoke();
    // A banner closed while still wanted is put back, or loaded again if it is no longer ready.
    if (bannerWanted) ShowBannerAd(false);
}

void AdMob_Manager::BannerAdClicked() {}

void AdMob_Manager::BannerAdFailedToLoad(const sdk::AdErrorEventArgs& args) {
    bannerReady = false;
    // Must be cleared before the retry, since LoadBannerAdAt takes a set flag to mean that an
    // advert is already on its way.
    bannerLoading = false;
    if (debugLogging) Debug::LogError("Failed to load banner ad: " + args.Message);
    OnBannerAdFailedToLoad.Invoke(args);
    ReportLoadFailure("banner_ad_load_failed", args.Message);
    Post([this] { AttemptBannerAdRetry(); });
}

// The event name is captured as a bare pointer, so it must outlive the queue, as a string literal
// does; the message is copied.
void AdMob_Manager::ReportLoadFailure(const char* event, const std::string& message) {
    // Analytics is a main-thread service.
    Post([event, message] { FirebaseAnalyticsManager::LogEvent(event, message); });
}

void AdMob_Manager::AttemptBannerAdRetry() {
    // With the default limit of 5, counts 0 to 4 pass, so five retries follow the first failure.
    // Without a network no routine starts.
    if (sdk::MobileAds::IsNetworkReachable() && bannerRetries < maxAutomaticAdLoadRetries) {
        StartCoroutine(RetryBannerAdLoad());
    }
}

engine::Routine AdMob_Manager::RetryBannerAdLoad() {
    if (!enableAdMob) co_return;
    DebugLog("Waiting " + ShortestFloat(timeBetweenAdLoadRetry) + " seconds to retry banner ad loading..");
    co_await engine::WaitForSecondsRealtime(timeBetweenAdLoadRetry);
    bannerRetries += 1;
    // Tested after the wait, because a forced destroy in the meantime clears the size and so ends
    // the retry. The current wish is passed on, so a banner hidden during the wait loads without
    // being shown.
    if (bannerSizeSet && bannerPositionSet && bannerSize) {
        Post([this, size = *bannerSize, position = bannerPosition, wanted = bannerWanted.load()] {
            LoadBannerAd(size, position, wanted);
        });
    }
}

}  // namespace game
