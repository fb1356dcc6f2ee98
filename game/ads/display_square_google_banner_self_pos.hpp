#pragma once
// A menu widget marking where the medium-rectangle advert belongs: each
// enable sizes it to the advert on this device and asks the ad manager to
// place the advert over its top-left corner.
#include "engine/core/routine.hpp"
#include "game/ads/display_banner_placeholder.hpp"

namespace game {

class DisplaySquareGoogleBannerSelfPos : public DisplayBannerPlaceholder {
public:
    void OnEnable() override;

private:
    engine::Routine PlaceAdvert();
};

}  // namespace game
