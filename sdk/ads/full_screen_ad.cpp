/*
 * Carries a full-screen advert through load, show and close, with one advert at most holding the
 * screen through AdScreen. State changes under MobileAds::StateMutex, and events are raised on the
 * SDK's worker with the lock released. Two counters tell late tasks whether they still apply:
 * loadNumber for load answers and shows for closings. A load is used up by one showing, so the
 * advert must be loaded again before the next.
 */
#include "sdk/ads/full_screen_ad.hpp"

#include <mutex>

#include "sdk/ads/ad_screen.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace sdk {

FullScreenAd::FullScreenAd(Format f, const std::string& id) : format(f), unitId(id) {}

void FullScreenAd::LoadAd(const AdRequest& request) {
    MobileAds::RecordCall(std::string(Name()) + ".load");
    std::uint64_t number = 0;
    {
        std::lock_guard lock(MobileAds::StateMutex());
        // Refused during a showing, so an advert on screen cannot be refilled until it has closed.
        if (destroyed || showing) return;
        loading = true;
        number = ++loadNumber;
    }
    MobileAds::RecordRequest(Name(), unitId, request);
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    MobileAds::Worker().PostDelayed(MobileAds::LoadLatency(), [weak, number] {
        auto self = weak.lock();
        if (!self) return;
        const std::string failure = MobileAds::NextLoadOutcome();
        {
            std::lock_guard lock(MobileAds::StateMutex());
            // A newer load or MarkDestroyed has moved loadNumber on, so this older answer is
            // dropped without an event.
            if (self->destroyed || self->loadNumber != number) return;
            self->loading = false;
            self->loaded = failure.empty();
        }
        if (failure.empty()) {
            self->OnAdLoaded.Invoke();
        } else {
            self->OnAdFailedToLoad.Invoke(AdErrorEventArgs{failure});
        }
    });
}

// Claims the screen and returns true, or returns false and leaves showNumber untouched when the
// advert is not loaded, is destroyed or already showing, or another advert holds the screen. The
// caller can pass the number to CloseShowing to end exactly this showing.
bool FullScreenAd::StartShowing(std::uint64_t& showNumber) {
    {
        std::lock_guard lock(MobileAds::StateMutex());
        if (!loaded || destroyed || showing || AdScreen::FullScreenLocked()) return false;
        showing = true;
        loaded = false;
        rewardGranted = false;
        showNumber = ++shows;
        // Testing and taking the slot under one lock keeps two adverts from both claiming it. The
        // advert must already be owned by a shared_ptr, or shared_from_this throws.
        AdScreen::SetFullScreenLocked(shared_from_this());
    }
    const double now = MobileAds::Worker().Seconds();
    {
        std::lock_guard lock(MobileAds::StateMutex());
        shownAt = now;
    }
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    MobileAds::Worker().Post([weak] {
        if (auto self = weak.lock()) self->OnAdOpening.Invoke();
    });
    return true;
}

void FullScreenAd::Close() {
    std::uint64_t number = 0;
    {
        std::lock_guard lock(MobileAds::StateMutex());
        if (!showing) return;
        // Pins the request to the current showing, as the closing itself happens later on the
        // worker.
        number = shows;
    }
    CloseShowing(number);
}

void FullScreenAd::CloseShowing(std::uint64_t showNumber) {
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    MobileAds::Worker().Post([weak, showNumber] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(MobileAds::StateMutex());
            // A close meant for showing 1 that runs during showing 2 finds shows at 2 and does
            // nothing. A second close of the same showing stops at the cleared flag, so the closed
            // event is raised once.
            if (!self->showing || self->shows != showNumber) return;
            self->showing = false;
            AdScreen::ClearFullScreenLocked(self.get());
        }
        self->OnAdClosed.Invoke();
    });
}

void FullScreenAd::MarkDestroyed() {
    std::lock_guard lock(MobileAds::StateMutex());
    destroyed = true;
    loaded = false;
    loading = false;
    ++loadNumber;
    // Frees the screen at once instead of through the worker, so another advert can be shown
    // straight away. A close still queued then finds showing false and raises nothing.
    if (showing) {
        showing = false;
        AdScreen::ClearFullScreenLocked(this);
    }
}

bool FullScreenAd::IsLoaded() const {
    std::lock_guard lock(MobileAds::StateMutex());
    return loaded;
}

bool FullScreenAd::IsShowing() const {
    std::lock_guard lock(MobileAds::StateMutex());
    return showing;
}

double FullScreenAd::SecondsShown() const {
    const double now = MobileAds::Worker().Seconds();
    std::lock_guard lock(MobileAds::StateMutex());
    // Reads 0 when nothing is showing, so the time of an earlier showing does not leak out.
    return showing ? now - shownAt : 0.0;
}

bool FullScreenAd::RewardGranted() const {
    std::lock_guard lock(MobileAds::StateMutex());
    return rewardGranted;
}

}  // namespace sdk
