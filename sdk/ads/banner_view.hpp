#pragma once
// A banner view of the ads SDK stand-in. Made visible (as the real view
// is); load fills it after the SDK's latency. It is on screen while it is
// loaded and not hidden: becoming so raises "opening", leaving it "closed".
// Every event is raised on the SDK's worker.
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/ads/ad_event.hpp"
#include "sdk/ads/ad_types.hpp"

namespace sdk {

// A rectangle in density points from the top-left of the screen.
struct PointRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(const std::string& unitId, const AdSize& size,
                                              AdPosition position);
    // Top-left corner at (x, y) points from the top-left of the screen.
    static std::shared_ptr<BannerView> Create(const std::string& unitId, const AdSize& size, int x, int y);

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    void SetPosition(AdPosition position);
    void SetPosition(int x, int y);

    AdEvent<> OnAdLoaded;
    AdEvent<const AdErrorEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

    std::string UnitId() const { return unitId; }
    AdSize Size() const { return size; }
    bool IsLoaded() const;
    bool IsLoading() const;
    bool IsHidden() const;
    bool IsDestroyed() const;
    bool IsOnScreen() const;
    // Where it sits on a screen of that many points.
    PointRect RectOn(float screenWidthPoints, float screenHeightPoints) const;
    // The player tapped it.
    void Click();

    BannerView(const std::string& unitId, const AdSize& size);

private:
    bool OnScreenLocked() const { return loaded && !hidden && !destroyed; }
    // Raises opening or closed on the worker when a change moved it on or off screen.
    void AfterChange(bool wasOnScreen, bool onScreen);

    const std::string unitId;
    const AdSize size;
    // Guarded by MobileAds::StateMutex.
    bool anchored = true;
    AdPosition position = AdPosition::Top;
    int x = 0;
    int y = 0;
    bool loaded = false;
    bool loading = false;
    bool hidden = false;
    bool destroyed = false;
    std::uint64_t loadNumber = 0;  // a later load or a destroy drops an older answer
};

}  // namespace sdk
