/*
 * Turns button presses into advert and share calls. The advert buttons hand a small function to
 * PostToAds, which queues it and looks the manager up when the queued action runs, so a press
 * without a manager does nothing. The share button follows the same pattern with its own manager,
 * while the two in-house refreshes call a static method directly.
 */
#include "game/ads/ad_buttons.hpp"

#include "engine/core/main_thread_dispatcher.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/platform/share_manager.hpp"

namespace game {

using engine::MainThreadDispatcher;

namespace {

// The posted actions are made once and reused.
void PostToAds(void (*call)(AdMob_Manager&)) {
    // Only the function pointer is captured, which works because the lambdas below capture nothing
    // themselves. The instance is read when the action runs, not when the button is pressed.
    MainThreadDispatcher::Enqueue([call] {
        if (AdMob_Manager::instance) call(*AdMob_Manager::instance);
    });
}

const auto ShowSmartBanner = [](AdMob_Manager& m) {
    m.LoadBannerAd(sdk::AdSize::SmartBanner, sdk::AdPosition::Top, true);
};
// False means this is no overlay hide, so the overlay depth stays as it is.
const auto HideBanner = [](AdMob_Manager& m) { m.HideBannerAd(false); };
// Without force, a manager that has a banner view hides it and keeps it.
const auto DestroyBanner = [](AdMob_Manager& m) { m.DestroyBannerAd(false); };
const auto ShowInterstitial = [](AdMob_Manager& m) { m.LoadInterstitialAd(true, true); };
const auto ShowReward = [](AdMob_Manager& m) { m.LoadRewardAd(true); };
const auto ShowTestSuite = [](AdMob_Manager& m) { m.ShowMediationTestSuite(); };

}  // namespace

void AdButtons::DoShowSmartBanner() {
    PostToAds(ShowSmartBanner);
}
void AdButtons::DoHideBanner() {
    PostToAds(HideBanner);
}
void AdButtons::DoDestroyBanner() {
    PostToAds(DestroyBanner);
}
void AdButtons::DoShowInterstitial() {
    PostToAds(ShowInterstitial);
}
void AdButtons::DoShowReward() {
    PostToAds(ShowReward);
}
void AdButtons::DoShowMediationTestSuite() {
    PostToAds(ShowTestSuite);
}
void AdButtons::DoRefreshSquareIAS() {
    IAS_Manager::RefreshBanners(0, 1, true, nullptr);
}
void AdButtons::DoRefreshTallIAS() {
    IAS_Manager::RefreshBanners(0, 2, true, nullptr);
}
void AdButtons::DoShareTest() {
    MainThreadDispatcher::Enqueue([] {
        if (ShareManager::instance)
            ShareManager::instance->SharePrompt("Title of the share message!",
                                                "This is the subject of the share message!", true, true);
    });
}

}  // namespace game
