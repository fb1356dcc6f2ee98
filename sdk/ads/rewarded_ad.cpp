/*
 * Takes a rewarded advert from showing to payout. Show starts a timer on the ads worker; when it
 * fires, Grant marks the reward, raises the reward event and starts a second timer that closes the
 * advert. The showing's number passes through both timers, so neither acts on a later showing.
 */
#include "sdk/ads/rewarded_ad.hpp"

#include <mutex>

#include "sdk/ads/mobile_ads.hpp"

namespace sdk {

std::shared_ptr<RewardedAd> RewardedAd::Create(const std::string& unitId) {
    MobileAds::RecordCall("rewarded.create");
    return std::make_shared<RewardedAd>(unitId);
}

void RewardedAd::Show() {
    MobileAds::RecordCall("rewarded.show");
    std::uint64_t number = 0;
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    if (!StartShowing(number)) {
        // Posted rather than raised here, so the handler runs on the worker like the other events.
        MobileAds::Worker().Post([weak] {
            auto self = std::static_pointer_cast<RewardedAd>(weak.lock());
            if (self) self->OnAdFailedToShow.Invoke(AdErrorEventArgs{"The ad is not ready to be shown."});
        });
        return;
    }
    MobileAds::Worker().PostDelayed(MobileAds::Milliseconds(MobileAds::Config().RewardSeconds),
                                    [weak, number] {
                                        if (auto self = std::static_pointer_cast<RewardedAd>(weak.lock()))
                                            self->Grant(number);
                                    });
}

void RewardedAd::Grant(std::uint64_t showNumber) {
    {
        std::lock_guard lock(MobileAds::StateMutex());
        // Closed early, or shown again since: a timer carrying 1 that finds shows at 2 grants
        // nothing.
        if (!showing || shows != showNumber) return;
        rewardGranted = true;
    }
    // Raised after the lock is released, because a handler that needs StateMutex would otherwise
    // deadlock.
    OnUserEarnedReward.Invoke(Reward{"Reward", 1.0});
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    MobileAds::Worker().PostDelayed(MobileAds::Milliseconds(MobileAds::Config().RewardCloseSeconds),
                                    [weak, showNumber] {
                                        if (auto self = weak.lock()) self->CloseShowing(showNumber);
                                    });
}

}  // namespace sdk
