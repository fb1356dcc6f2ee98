#pragma once
// A rewarded advert of the ads SDK stand-in: once shown it counts down the
// configured seconds, grants its reward, and closes a moment later; closed
// earlier by the player it grants nothing. Showing one that is not loaded
// fails to show.
#include <memory>
#include <string>

#include "sdk/ads/full_screen_ad.hpp"

namespace sdk {

class RewardedAd : public FullScreenAd {
public:
    static std::shared_ptr<RewardedAd> Create(const std::string& unitId);
    explicit RewardedAd(const std::string& unitId) : FullScreenAd(Format::Rewarded, unitId) {}

    void Show();

    AdEvent<const AdErrorEventArgs&> OnAdFailedToShow;
    AdEvent<const Reward&> OnUserEarnedReward;

private:
    void Grant(std::uint64_t showNumber);
};

}  // namespace sdk
