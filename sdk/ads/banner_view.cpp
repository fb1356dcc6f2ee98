/*
 * Runs a banner from creation through load, show and hide to destruction. Once the view is
 * registered its state changes under MobileAds::StateMutex, while events are raised with the lock
 * released, from tasks on the SDK's worker. Being on screen is not stored but derived from the
 * loaded, hidden and destroyed flags; load, show and hide compare it before and after their
 * change, and AfterChange turns a difference into an event. Worker tasks hold a weak pointer, so a
 * pending one does not keep the view alive.
 */
#include "sdk/ads/banner_view.hpp"

#include <mutex>

#include "sdk/ads/ad_screen.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace sdk {

BannerView::BannerView(const std::string& id, const AdSize& adSize) : unitId(id), size(adSize) {}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, const AdSize& size,
                                               AdPosition position) {
    MobileAds::RecordCall("banner.create");
    auto view = std::make_shared<BannerView>(unitId, size);
    // Set before AddBanner makes the view reachable from a snapshot, so no lock is needed yet.
    view->position = position;
    AdScreen::AddBanner(view);
    return view;
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, const AdSize& size, int x, int y) {
    MobileAds::RecordCall("banner.create");
    auto view = std::make_shared<BannerView>(unitId, size);
    view->anchored = false;
    view->x = x;
    view->y = y;
    AdScreen::AddBanner(view);
    return view;
}

void BannerView::LoadAd(const AdRequest& request) {
    MobileAds::RecordCall("banner.load");
    std::uint64_t number = 0;
    {
        std::lock_guard lock(MobileAds::StateMutex());
        if (destroyed) return;
        loading = true;
        // The number identifies this load. The loaded flag is left alone, so a banner already on
        // screen stays there while its replacement loads.
        number = ++loadNumber;
    }
    MobileAds::RecordRequest("banner", unitId, request);
    std::weak_ptr<BannerView> weak = weak_from_this();
    MobileAds::Worker().PostDelayed(MobileAds::LoadLatency(), [weak, number] {
        auto self = weak.lock();
        if (!self) return;
        // Drawn before the stale check below, so even an answer that is then dropped has asked for
        // an outcome. An empty string means the load succeeded.
        const std::string failure = MobileAds::NextLoadOutcome();
        bool wasOnScreen = false;
        bool onScreen = false;
        {
            std::lock_guard lock(MobileAds::StateMutex());
            // With loads 1 and 2 pending, loadNumber is 2, so the answer to load 1 ends here
            // without an event and only load 2 can change the flags.
            if (self->destroyed || self->loadNumber != number) return;
            wasOnScreen = self->OnScreenLocked();
            self->loading = false;
            self->loaded = failure.empty();
            onScreen = self->OnScreenLocked();
        }
        if (failure.empty()) {
            self->OnAdLoaded.Invoke();
        } else {
            self->OnAdFailedToLoad.Invoke(AdErrorEventArgs{failure});
        }
        // Comes after the load event. A failed reload of a visible banner clears loaded and so
        // leads to a closed event; a successful one changes nothing on screen and leads to none.
        self->AfterChange(wasOnScreen, onScreen);
    });
}

void BannerView::Show() {
    MobileAds::RecordCall("banner.show");
    bool was = false;
    bool now = false;
    {
        std::lock_guard lock(MobileAds::StateMutex());
        // Both readings are taken under one lock, so no other change can slip in between. Showing
        // a banner that has not loaded only clears the flag; the opening event then follows from
        // the load.
        was = OnScreenLocked();
        hidden = false;
        now = OnScreenLocked();
    }
    AfterChange(was, now);
}

void BannerView::Hide() {
    MobileAds::RecordCall("banner.hide");
    bool was = false;
    bool now = false;
    {
        std::lock_guard lock(MobileAds::StateMutex());
        was = OnScreenLocked();
        hidden = true;
        now = OnScreenLocked();
    }
    AfterChange(was, now);
}

void BannerView::Destroy() {
    MobileAds::RecordCall("banner.destroy");
    std::lock_guard lock(MobileAds::StateMutex());
    destroyed = true;
    loading = false;
    loaded = false;
    // Makes any pending load answer stale, in addition to the destroyed flag.
    ++loadNumber;
}

void BannerView::SetPosition(AdPosition anchor) {
    MobileAds::RecordCall("banner.set_position");
    std::lock_guard lock(MobileAds::StateMutex());
    anchored = true;
    position = anchor;
}

void BannerView::SetPosition(int px, int py) {
    MobileAds::RecordCall("banner.set_position");
    std::lock_guard lock(MobileAds::StateMutex());
    anchored = false;
    x = px;
    y = py;
}

bool BannerView::IsLoaded() const {
    std::lock_guard lock(MobileAds::StateMutex());
    return loaded;
}

bool BannerView::IsLoading() const {
    std::lock_guard lock(MobileAds::StateMutex());
    return loading;
}

bool BannerView::IsHidden() const {
    std::lock_guard lock(MobileAds::StateMutex());
    return hidden;
}

bool BannerView::IsDestroyed() const {
    std::lock_guard lock(MobileAds::StateMutex());
    return destroyed;
}

bool BannerView::IsOnScreen() const {
    std::lock_guard lock(MobileAds::StateMutex());
    return OnScreenLocked();
}

PointRect BannerView::RectOn(float screenW, float screenH) const {
    const auto [w, h] = size.PointsOn(screenW, screenH);
    PointRect r{0.0f, 0.0f, w, h};
    std::lock_guard lock(MobileAds::StateMutex());
    // Explicit coordinates are used as they are, with no clamping to the screen.
    if (!anchored) {
        r.X = static_cast<float>(x);
        r.Y = static_cast<float>(y);
        return r;
    }
    // For a 320 x 50 banner on 800 x 600 points, centreX is 240, right is 480 and bottom is 550.
    // The cases below set only what differs from the top-left origin.
    const float centreX = (screenW - r.Width) * 0.5f;
    const float right = screenW - r.Width;
    const float bottom = screenH - r.Height;
    switch (position) {
        case AdPosition::Top:
            r.X = centreX;
            break;
        case AdPosition::Bottom:
            r.X = centreX, r.Y = bottom;
            break;
        case AdPosition::TopLeft:
            break;
        case AdPosition::TopRight:
            r.X = right;
            break;
        case AdPosition::BottomLeft:
            r.Y = bottom;
            break;
        case AdPosition::BottomRight:
            r.X = right, r.Y = bottom;
            break;
        case AdPosition::Center:
            r.X = centreX, r.Y = (screenH - r.Height) * 0.5f;
            break;
    }
    return r;
}

void BannerView::Click() {
    std::weak_ptr<BannerView> weak = weak_from_this();
    MobileAds::Worker().Post([weak] {
        // Checked again when the task runs, since the banner may have been hidden, destroyed or
        // released after the click.
        if (auto self = weak.lock(); self && self->IsOnScreen()) self->OnAdLeavingApplication.Invoke();
    });
}

void BannerView::AfterChange(bool wasOnScreen, bool now) {
    // Repeated calls, such as Hide on a hidden banner, end here without an event.
    if (now == wasOnScreen) return;
    std::weak_ptr<BannerView> weak = weak_from_this();
    MobileAds::Worker().Post([weak, now] {
        auto self = weak.lock();
        if (!self) return;
        if (now) {
            self->OnAdOpening.Invoke();
        } else {
            self->OnAdClosed.Invoke();
        }
    });
}

}  // namespace sdk
