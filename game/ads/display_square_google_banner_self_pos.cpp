/*
 * On each enable, sizes the widget and then loads a medium-rectangle banner at its top-left
 * corner. The sizing must come first, as it also makes ScrDPI usable for the division in
 * PlaceAdvert.
 */
#include "game/ads/display_square_google_banner_self_pos.hpp"

#include <algorithm>

#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_widget.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/core/game_manager.hpp"

namespace game {

using namespace engine;

void DisplaySquareGoogleBannerSelfPos::OnEnable() {
    GameManager* game = GameManager::Instance;
    const UIRoot* root = game ? game->InterfaceRoot.get() : nullptr;
    ResizeToAdvert(root ? root->pixelSizeAdjustment() : 1.0f);
    StartCoroutine(PlaceAdvert());
}

Routine DisplaySquareGoogleBannerSelfPos::PlaceAdvert() {
    co_await WaitForEndOfFrame{};
    co_await WaitForEndOfFrame{};
    GameManager* game = GameManager::Instance;
    const UICamera* camera = game ? game->InterfaceCamera.get() : nullptr;
    if (!SelfWidget || !camera || !AdMob_Manager::instance) co_return;
    // The smallest x and largest y give the top-left whatever order the corners come in.
    const UICorners corners = SelfWidget->worldCorners();
    Vector3 topLeft = corners[0];
    for (const Vector3& c : corners) {
        topLeft.x = std::min(topLeft.x, c.x);
        topLeft.y = std::max(topLeft.y, c.y);
    }
    const Vector3 screen = camera->WorldToScreenPoint(topLeft);
    const float pixelsPerPoint = ScrDPI / 160.0f;
    // Screen y grows upwards, the advert's downwards. At density 320, height 1920 and corner (100,
    // 1720), the advert goes to (50, 100) points.
    AdMob_Manager::instance->LoadBannerAd(sdk::AdSize::MediumRectangle, Round(screen.x / pixelsPerPoint),
                                          Round((ScrHeight - screen.y) / pixelsPerPoint), true);
}

}  // namespace game
