#include "game/ui/top_banner_clearance.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_widget.hpp"
#include "sdk/ads/ad_screen.hpp"

namespace game {

namespace {
// The SDK's banners move rarely; a few checks a second follow them without a
// snapshot every frame.
constexpr int kFramesBetweenChecks = 10;
}  // namespace

int TopBannerClearance::ShiftFor(float bannerBottomUnits) const {
    if (bannerBottomUnits <= 0.0f) return 0;
    return std::max(0, static_cast<int>(std::ceil(bannerBottomUnits)) + Margin - LayoutTop);
}

void TopBannerClearance::Update() {
    if (framesToCheck-- > 0) return;
    framesToCheck = kFramesBetweenChecks;

    // Only banners that touch the top edge push the widgets down.
    float bottomPoints = 0.0f;
    for (const sdk::BannerOnScreen& banner : sdk::AdScreen::Snapshot().Banners) {
        if (banner.Rect.Y <= 1.0f) bottomPoints = std::max(bottomPoints, banner.Rect.Y + banner.Rect.Height);
    }
    const float unitsPerPixel = Root ? Root->pixelSizeAdjustment() : 1.0f;
    const int wanted = ShiftFor(bottomPoints * sdk::AdScreen::PixelsPerPoint() * unitsPerPixel);
    const int delta = wanted - shift;
    if (delta == 0) return;
    for (const auto& widget : Widgets) {
        if (!widget) continue;
        widget->topAnchor.absolute -= delta;
        widget->bottomAnchor.absolute -= delta;
    }
    shift = wanted;
}

}  // namespace game
