#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/game_object.hpp"
#include "game/ads/ads_game_clock.hpp"
#include "sdk/ads/mobile_ads.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace std::chrono_literals;

class AdsGameClockTest : public testing_support::SceneFixture {
protected:
    void TearDown() override {
        SceneFixture::TearDown();
        sdk::MobileAds::Reset(sdk::AdsConfig{}, sdk::TaskWorker::TimeSource::Manual);
    }
};

// However long the machine takes over a frame, an advert's answer falls on
// the frame its delay reaches in game time.
TEST_F(AdsGameClockTest, TheSdksTimersRunOnTheFramesTime) {
    game::AdsGameClock::UseGameClock(5);
    scene->CreateGameObject("Ads clock")->AddComponent<game::AdsGameClock>();
    scene->Awaken();
    std::atomic<bool> answered{false};
    sdk::MobileAds::Worker().PostDelayed(500ms, [&answered] { answered = true; });

    RunFrames(29);
    std::this_thread::sleep_for(20ms);  // wall time passing does not count
    EXPECT_FALSE(answered.load());
    EXPECT_NEAR(sdk::MobileAds::Worker().Seconds(), 29.0 / 60.0, 1e-6);
    RunFrames(1);
    EXPECT_TRUE(answered.load());
}

}  // namespace
