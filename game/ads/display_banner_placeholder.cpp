/*
 * Keeps a widget the size of the advert on the current screen. Awake records the scene's anchor
 * offsets and the display values, and ResizeToAdvert starts from those records each time, so
 * repeated calls do not add up.
 */
#include "game/ads/display_banner_placeholder.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/platform/screen.hpp"
#include "engine/ui/ui_widget.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "game/platform/jar_loader.hpp"

namespace game {

using namespace engine;

void DisplayBannerPlaceholder::Awake() {
    SelfWidget = gameObject()->GetComponent<UIWidget>();
    ScrHeight = static_cast<float>(Screen::height);
    ScrDPI = static_cast<float>(JarLoader::GetDensity());
    if (SelfWidget)
        StoredAlignmentAnchors = Vector2(static_cast<float>(SelfWidget->leftAnchor.absolute),
                                         static_cast<float>(SelfWidget->topAnchor.absolute));
}

// So 2.5 gives 2 and 3.5 gives 4.
int DisplayBannerPlaceholder::Round(float value) {
    return static_cast<int>(std::nearbyint(value));  // the default mode rounds halves to even
}

void DisplayBannerPlaceholder::ResizeToAdvert(float scale) {
    // Comes before the widget check so that ScrDPI is positive for later divisions too. At 160 one
    // point is one pixel.
    if (ScrDPI <= 0.0f) {
        FirebaseAnalyticsManager::LogError("DPI checks failed! Falling back to default!");
        ScrDPI = 160.0f;
    }
    if (!SelfWidget) return;
    SelfWidget->ResetAndUpdateAnchors();
    SelfWidget->leftAnchor.absolute = Round(StoredAlignmentAnchors.x);
    SelfWidget->topAnchor.absolute = Round(StoredAlignmentAnchors.y);
    SelfWidget->ResetAndUpdateAnchors();
    // At density 320 and scale 1 this gives 600 by 500.
    SelfWidget->SetDimensions(Round(scale * AdWidthPoints * ScrDPI / 160.0f),
                              Round(scale * AdHeightPoints * ScrDPI / 160.0f));
}

}  // namespace game
