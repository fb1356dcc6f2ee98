#pragma once
// What the ads SDK stand-in has on the screen: the banners showing, with
// their rectangles in density points, and the one full-screen advert. The
// desktop overlay draws from a snapshot of it and passes the player's
// clicks back.
#include <memory>
#include <optional>
#include <vector>

#include "sdk/ads/banner_view.hpp"
#include "sdk/ads/full_screen_ad.hpp"

namespace sdk {

struct BannerOnScreen {
    PointRect Rect;
    std::shared_ptr<BannerView> View;
};

struct FullScreenOnScreen {
    std::shared_ptr<FullScreenAd> Ad;
    FullScreenAd::Format Format = FullScreenAd::Format::Interstitial;
    double SecondsShown = 0.0;
    bool RewardGranted = false;
};

struct AdScreenState {
    float WidthPoints = 0.0f;
    float HeightPoints = 0.0f;
    std::vector<BannerOnScreen> Banners;  // in creation order
    std::optional<FullScreenOnScreen> FullScreen;
    bool TestSuiteShowing = false;
};

class AdScreen {
public:
    // The screen (engine::Screen) in points, with what is on it now.
    static AdScreenState Snapshot();
    static std::shared_ptr<FullScreenAd> FullScreen();
    // Density points to pixels at the screen's density.
    static float PixelsPerPoint();

    // For the advert objects.
    static void AddBanner(const std::shared_ptr<BannerView>& view);
    // Called with MobileAds::StateMutex held.
    static FullScreenAd* FullScreenLocked();
    static void SetFullScreenLocked(const std::shared_ptr<FullScreenAd>& ad);
    static void ClearFullScreenLocked(const FullScreenAd* ad);
    static void Clear();
};

}  // namespace sdk
