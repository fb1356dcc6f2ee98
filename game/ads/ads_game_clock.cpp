#include "game/ads/ads_game_clock.hpp"

#include <chrono>

#include "engine/core/time.hpp"
#include "sdk/ads/ads_config.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace game {

void AdsGameClock::UseGameClock(std::uint32_t seed) {
    sdk::AdsConfig config = sdk::AdsConfig::FromSettings();
    if (!config.Seed) config.Seed = seed;
    sdk::MobileAds::Reset(config, sdk::TaskWorker::TimeSource::Manual);
}

void AdsGameClock::Update() {
    // Waits for the answers due by then, which reach the game through the
    // main-thread queue at the next frame's turn.
    const std::chrono::duration<double> frame(engine::Time::unscaledDeltaTime());
    sdk::MobileAds::Worker().AdvanceTime(std::chrono::duration_cast<std::chrono::nanoseconds>(frame));
}

}  // namespace game
