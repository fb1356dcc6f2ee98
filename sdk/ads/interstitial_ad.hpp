#pragma once
// An interstitial of the ads SDK stand-in: covers the window once shown until
// the player closes it, or by itself after the configured seconds.
#include <memory>
#include <string>

#include "sdk/ads/full_screen_ad.hpp"

namespace sdk {

class InterstitialAd : public FullScreenAd {
public:
    static std::shared_ptr<InterstitialAd> Create(const std::string& unitId);
    explicit InterstitialAd(const std::string& unitId) : FullScreenAd(Format::Interstitial, unitId) {}

    void Show();
    void Destroy();
    void Click() override;

    AdEvent<> OnAdLeavingApplication;
};

}  // namespace sdk
