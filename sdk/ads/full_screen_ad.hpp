#pragma once
// What the interstitial and the rewarded advert share: load after the SDK's
// latency, one full-screen advert on screen at a time, opening when shown,
// closed when the player closes it (or the format's timer does). A shown
// advert is used up: it has to be loaded again. Events come on the worker.
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/ads/ad_event.hpp"
#include "sdk/ads/ad_types.hpp"

namespace sdk {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class Format { Interstitial, Rewarded };
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    void LoadAd(const AdRequest& request);
    // The player closes it (close button or Escape); answered on the worker.
    void Close();
    // Closes the given showing on the worker thread, if it is still up (the format's timers).
    void CloseShowing(std::uint64_t showNumber);
    // The player taps the advert itself.
    virtual void Click() {}

    AdEvent<> OnAdLoaded;
    AdEvent<const AdErrorEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;

    Format GetFormat() const { return format; }
    std::string UnitId() const { return unitId; }
    bool IsLoaded() const;
    bool IsShowing() const;
    // Seconds on the SDK's clock since it was shown.
    double SecondsShown() const;
    bool RewardGranted() const;

protected:
    FullScreenAd(Format format, const std::string& unitId);
    const char* Name() const { return format == Format::Interstitial ? "interstitial" : "rewarded"; }
    // Puts it on screen and raises opening; false (nothing changes) when it
    // is not loaded, destroyed, or another full-screen advert is up.
    bool StartShowing(std::uint64_t& showNumber);
    void MarkDestroyed();
    // Guarded by MobileAds::StateMutex.
    bool rewardGranted = false;
    std::uint64_t shows = 0;
    bool showing = false;

private:
    const Format format;
    const std::string unitId;
    bool loaded = false;
    bool loading = false;
    bool destroyed = false;
    std::uint64_t loadNumber = 0;
    double shownAt = 0.0;
};

}  // namespace sdk
