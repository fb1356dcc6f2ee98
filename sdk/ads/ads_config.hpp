#pragma once
// How the ads SDK stand-in behaves: the share of loads that fill, how long
// they take, the failure texts, how long the full-screen formats stay up.
// Read from the settings ("ads.*"); tests set a fixed seed.
#include <cstdint>
#include <optional>
#include <string>

namespace sdk {

struct AdsConfig {
    float FillRate = 1.0f;                              // ads.fill_rate: 0..1, share of loads that succeed
    float LatencySeconds = 0.5f;                        // ads.latency: seconds from load to answer
    float InitialisationSeconds = 0.25f;                // ads.init_latency: seconds until start-up completes
    std::string NoFillMessage = "No fill";              // ads.failure_message
    std::string NetworkErrorMessage = "Network Error";  // ads.network_error_message
    bool NetworkReachable = true;                       // ads.network_reachable
    float InterstitialSeconds =
        5.0f;                         // ads.interstitial_seconds: an interstitial closes by itself after this
    float RewardSeconds = 5.0f;       // ads.reward_seconds: the rewarded countdown
    float RewardCloseSeconds = 1.5f;  // ads.reward_close_seconds: a granted advert stays this long
    std::optional<std::uint32_t> Seed;  // ads.seed: fixed fill sequence; random when absent

    static AdsConfig FromSettings();
};

}  // namespace sdk
