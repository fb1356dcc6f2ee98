#pragma once
// A scene with the analytics managers and the ad manager over a fresh ads
// SDK stand-in on a manual clock: every frame the SDK's clock moves on by
// the frame's length and its worker answers what fell due, so runs repeat
// exactly.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "../platform/platform_fixture.hpp"
#include "game/ads/admob_manager.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace testing_support {

class AdsFixture : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        config.Seed = 7;
        config.LatencySeconds = 0.5f;
        config.InitialisationSeconds = 0.25f;
        sdk::MobileAds::Reset(config, sdk::TaskWorker::TimeSource::Manual);
    }
    void TearDown() override {
        PlatformFixture::TearDown();
        sdk::MobileAds::Reset(sdk::AdsConfig{}, sdk::TaskWorker::TimeSource::Manual);
    }

    // The SDK with other behaviour (call before adding the manager).
    void Configure(const std::function<void(sdk::AdsConfig&)>& change) {
        change(config);
        sdk::MobileAds::Reset(config, sdk::TaskWorker::TimeSource::Manual);
    }

    game::AdMob_Manager* AddAdManager(const std::function<void(game::AdMob_Manager&)>& setup = {}) {
        scene->CreateGameObject("Firebase")->AddComponent<game::FirebaseManager>();
        auto* manager = scene->CreateGameObject("AdMob")->AddComponent<game::AdMob_Manager>();
        if (setup) setup(*manager);
        scene->Awaken();
        return manager;
    }

    // Frames with the SDK's clock kept in step.
    void Step(int frames) {
        const auto frame =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(frameSeconds));
        for (int i = 0; i < frames; ++i) {
            sdk::TaskWorker::Shared().WaitIdle();
            RunFrames(1);
            sdk::MobileAds::Worker().AdvanceTime(frame);
        }
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / frameSeconds + 0.5)); }

    static std::size_t CallCount(const std::string& operation) {
        std::size_t n = 0;
        for (const auto& c : sdk::MobileAds::Calls()) n += c.Operation == operation ? 1 : 0;
        return n;
    }
    static std::vector<sdk::RecordedRequest> RequestsFor(const std::string& format) {
        std::vector<sdk::RecordedRequest> out;
        for (auto& r : sdk::MobileAds::Requests()) {
            if (r.Format == format) out.push_back(r);
        }
        return out;
    }
    static std::size_t EventCount(const std::string& name) {
        std::size_t n = 0;
        for (const auto& e : GameEvents()) n += e["name"] == name ? 1 : 0;
        return n;
    }

    sdk::AdsConfig config;
};

}  // namespace testing_support
