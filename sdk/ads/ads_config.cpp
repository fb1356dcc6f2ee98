/*
 * Builds the ads configuration from the settings, with the struct's own defaults as fallbacks and
 * the numbers forced into range.
 */
#include "sdk/ads/ads_config.hpp"

#include <algorithm>

#include "engine/platform/settings.hpp"

namespace sdk {

AdsConfig AdsConfig::FromSettings() {
    using engine::Settings;
    AdsConfig c;
    // A setting of 1.5 becomes 1, and -0.2 becomes 0.
    c.FillRate = std::clamp(Settings::GetFloat("ads.fill_rate", c.FillRate), 0.0f, 1.0f);
    c.LatencySeconds = std::max(0.0f, Settings::GetFloat("ads.latency", c.LatencySeconds));
    c.InitialisationSeconds = std::max(0.0f, Settings::GetFloat("ads.init_latency", c.InitialisationSeconds));
    c.NoFillMessage = Settings::GetString("ads.failure_message", c.NoFillMessage);
    c.NetworkErrorMessage = Settings::GetString("ads.network_error_message", c.NetworkErrorMessage);
    c.NetworkReachable = Settings::GetBool("ads.network_reachable", c.NetworkReachable);
    // The floor is 0.1 here, not 0, so the duration stays positive even when the setting is zero
    // or negative.
    c.InterstitialSeconds =
        std::max(0.1f, Settings::GetFloat("ads.interstitial_seconds", c.InterstitialSeconds));
    c.RewardSeconds = std::max(0.0f, Settings::GetFloat("ads.reward_seconds", c.RewardSeconds));
    c.RewardCloseSeconds =
        std::max(0.0f, Settings::GetFloat("ads.reward_close_seconds", c.RewardCloseSeconds));
    // Presence of the key decides, so a configured 0 is a real seed; -1 wraps to 4294967295.
    if (Settings::Has("ads.seed")) c.Seed = static_cast<std::uint32_t>(Settings::GetInt("ads.seed", 0));
    return c;
}

}  // namespace sdk
