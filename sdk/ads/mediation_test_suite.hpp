#pragma once
// The mediation test suite add-on: shows the adapters and their state over
// the game until the player dismisses it.
#include <string>

#include "sdk/ads/ad_event.hpp"
#include "sdk/ads/ad_types.hpp"

namespace sdk {

class MediationTestSuite {
public:
    static void SetAdRequest(const AdRequest& request);
    static void Show();
    static bool IsShowing();
    // The player closes it; the dismissed event follows on the worker.
    static void Dismiss();
    static AdEvent<>& OnMediationTestSuiteDismissed();
};

}  // namespace sdk
