/*
 * Keeps weak references to the banner views and the one full-screen advert, and turns them into a
 * snapshot measured in density points. The registry owns nothing, so an advert drops out once its
 * last owner lets go of it. MobileAds::StateMutex guards the registry as well as the adverts' own
 * flags: methods ending in Locked rely on the caller holding it, while the others that touch the
 * registry take it themselves.
 */
#include "sdk/ads/ad_screen.hpp"

#include <algorithm>
#include <mutex>

#include "engine/platform/screen.hpp"
#include "sdk/ads/mediation_test_suite.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace sdk {
namespace {

struct Registry {
    std::vector<std::weak_ptr<BannerView>> banners;  // guarded by MobileAds::StateMutex
    std::weak_ptr<FullScreenAd> fullScreen;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

float AdScreen::PixelsPerPoint() {
    // A density of zero or less counts as 160 dpi, a factor of 1. At 320 dpi the factor is 2, so
    // 1280 pixels are 640 points.
    const float dpi = engine::Screen::dpi > 0.0f ? engine::Screen::dpi : 160.0f;
    return dpi / 160.0f;
}

AdScreenState AdScreen::Snapshot() {
    AdScreenState state;
    const float ppp = PixelsPerPoint();
    state.WidthPoints = static_cast<float>(engine::Screen::width) / ppp;
    state.HeightPoints = static_cast<float>(engine::Screen::height) / ppp;
    std::vector<std::shared_ptr<BannerView>> views;
    std::shared_ptr<FullScreenAd> full;
    {
        // Strong references are collected under the lock and queried after it is released, because
        // IsOnScreen, RectOn and IsShowing each take the same mutex.
        std::lock_guard lock(MobileAds::StateMutex());
        auto& banners = Reg().banners;
        std::erase_if(banners, [](const auto& w) { return w.expired(); });
        for (const auto& w : banners) {
            if (auto v = w.lock()) views.push_back(std::move(v));
        }
        full = Reg().fullScreen.lock();
    }
    for (auto& v : views) {
        if (v->IsOnScreen()) state.Banners.push_back({v->RectOn(state.WidthPoints, state.HeightPoints), v});
    }
    if (full && full->IsShowing()) {
        state.FullScreen =
            FullScreenOnScreen{full, full->GetFormat(), full->SecondsShown(), full->RewardGranted()};
    }
    state.TestSuiteShowing = MediationTestSuite::IsShowing();
    return state;
}

std::shared_ptr<FullScreenAd> AdScreen::FullScreen() {
    std::lock_guard lock(MobileAds::StateMutex());
    return Reg().fullScreen.lock();
}

void AdScreen::AddBanner(const std::shared_ptr<BannerView>& view) {
    std::lock_guard lock(MobileAds::StateMutex());
    Reg().banners.push_back(view);
}

FullScreenAd* AdScreen::FullScreenLocked() {
    return Reg().fullScreen.lock().get();
}

void AdScreen::SetFullScreenLocked(const std::shared_ptr<FullScreenAd>& ad) {
    Reg().fullScreen = ad;
}

void AdScreen::ClearFullScreenLocked(const FullScreenAd* ad) {
    // The comparison stops one advert from emptying a slot that another now holds.
    if (Reg().fullScreen.lock().get() == ad) Reg().fullScreen.reset();
}

void AdScreen::Clear() {
    std::lock_guard lock(MobileAds::StateMutex());
    Reg().banners.clear();
    Reg().fullScreen.reset();
}

}  // namespace sdk
