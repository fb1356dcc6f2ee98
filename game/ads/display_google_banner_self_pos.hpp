#pragma once
// A widget sized like the medium-rectangle advert (scaled by its own
// camera) that only asks the ad manager to show the banner again.
#include "engine/core/routine.hpp"
#include "game/ads/display_banner_placeholder.hpp"

namespace game {

class DisplayGoogleBannerSelfPos : public DisplayBannerPlaceholder {
public:
    void OnEnable() override;

private:
    engine::Routine ShowAgain();
};

}  // namespace game
