/*
 * Shows an interstitial and has it close by itself. Show puts the advert up through the base
 * class, then queues a delayed close on the ads worker; Click passes a tap on as a
 * leaving-application event. Queued tasks hold weak pointers, so they neither keep a released
 * advert alive nor touch it.
 */
#include "sdk/ads/interstitial_ad.hpp"

#include "sdk/ads/mobile_ads.hpp"

namespace sdk {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& unitId) {
    MobileAds::RecordCall("interstitial.create");
    return std::make_shared<InterstitialAd>(unitId);
}

void InterstitialAd::Show() {
    MobileAds::RecordCall("interstitial.show");
    std::uint64_t number = 0;
    if (!StartShowing(number)) return;
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    // The timer carries this showing's number, so one left over from an earlier showing cannot
    // close a later one.
    MobileAds::Worker().PostDelayed(MobileAds::Milliseconds(MobileAds::Config().InterstitialSeconds),
                                    [weak, number] {
                                        if (auto self = weak.lock()) self->CloseShowing(number);
                                    });
}

void InterstitialAd::Destroy() {
    MobileAds::RecordCall("interstitial.destroy");
    MarkDestroyed();
}

void InterstitialAd::Click() {
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    MobileAds::Worker().Post([weak] {
        auto self = std::static_pointer_cast<InterstitialAd>(weak.lock());
        if (self && self->IsShowing()) self->OnAdLeavingApplication.Invoke();
    });
}

}  // namespace sdk
