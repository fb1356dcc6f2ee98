#pragma once
// Test actions for every advert operation, for the buttons of a test
// screen. Each posts its call to the main thread, except the in-house
// refreshes, which run at once.
#include <functional>

#include "engine/core/component.hpp"

namespace game {

class AdButtons : public engine::Component {
public:
    void DoShowSmartBanner();
    void DoHideBanner();
    void DoDestroyBanner();
    void DoShowInterstitial();
    void DoShowReward();
    void DoShowMediationTestSuite();
    void DoRefreshSquareIAS();
    void DoRefreshTallIAS();
    void DoShareTest();
};

}  // namespace game
