/*
 * Sizes the widget when enabled, counting a missing root or camera as a factor of 1, then has the
 * ad manager show its banner.
 */
#include "game/ads/display_google_banner_self_pos.hpp"

#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_root.hpp"
#include "game/ads/admob_manager.hpp"

namespace game {

using namespace engine;

void DisplayGoogleBannerSelfPos::OnEnable() {
    const UIRoot* root = UIRoot::Find(transform());
    const UICamera* camera = UICamera::Find(transform());
    const float adjustment = root ? root->pixelSizeAdjustment() : 1.0f;
    ResizeToAdvert(adjustment * (camera ? camera->orthographicSize : 1.0f));
    StartCoroutine(ShowAgain());
}

Routine DisplayGoogleBannerSelfPos::ShowAgain() {
    // The banner is requested only after a physics step and the end of that frame.
    co_await WaitForFixedUpdate{};
    co_await WaitForEndOfFrame{};
    if (AdMob_Manager::instance) AdMob_Manager::instance->ShowBannerAd(false);
}

}  // namespace game
