#pragma once
// The advertising part of the persistent services object: the ad manager
// with its ids and switches from the settings (Google's public test ids by
// default), its interstitial wait screen, the consent manager, and the ads
// SDK's own overlay that draws the adverts over the game.
#include "engine/core/scene.hpp"
#include "game/ads/admob_manager.hpp"

namespace content {

// Settings read by AddAdServices (all optional).
struct AdSettings {
    static constexpr const char* Enabled = "ads.enabled";
    static constexpr const char* AppId = "ads.app_id";
    static constexpr const char* BannerId = "ads.banner_id";
    static constexpr const char* InterstitialId = "ads.interstitial_id";
    static constexpr const char* RewardId = "ads.reward_id";
    static constexpr const char* MediationUnitId = "ads.mediation_unit_id";
    static constexpr const char* ChildDirected = "ads.child_directed";
    static constexpr const char* TestMode = "ads.test_mode";
    static constexpr const char* TestDeviceIds = "ads.test_device_ids";  // comma-separated
    static constexpr const char* DebugLogging = "ads.debug_logging";
    static constexpr const char* ShowPreloadedBanner = "ads.show_preloaded_banner";
};

// Adds the components to the services object of a scene still being built.
game::AdMob_Manager* AddAdServices(engine::Scene& scene, engine::GameObject* services);

}  // namespace content
