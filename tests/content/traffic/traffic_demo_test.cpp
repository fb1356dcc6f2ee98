/*
 * Runs the traffic demo for forty simulated seconds and checks the state it exposes. Add is first
 * tried before the scene is awakened and must refuse, then again afterwards, when the returned
 * demo leads to the manager, the marker and the roster. Totals gathered frame by frame are judged
 * after the loop.
 */
#include "content/traffic/traffic_demo.hpp"

#include <gtest/gtest.h>

#include "engine/core/debug.hpp"
#include "engine/math/random.hpp"
#include "support/scene_fixture.hpp"

using namespace content;

namespace {

class TrafficDemoTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        frameSeconds = 1.0 / 30.0;
        SceneFixture::SetUp();
        engine::Random::InitState(5);
    }
};

}  // namespace

TEST_F(TrafficDemoTest, MarkerDrivesTheRingWithTrafficAroundIt) {
    // Cleared first so that only an error logged from here on can satisfy the check below.
    engine::Debug::ClearCapture();
    TrafficDemo refused = TrafficDemo::Add(*scene);
    EXPECT_EQ(refused.Marker, nullptr);
    EXPECT_TRUE(engine::Debug::CaptureContains(engine::LogType::Error, "must be awake"));

    scene->Awaken();
    TrafficDemo demo = TrafficDemo::Add(*scene);
    ASSERT_NE(demo.Marker, nullptr);
    game::TrafficLaneManager& tm = *demo.World.Manager;
    EXPECT_EQ(tm.TotalAIVehicles, TrafficDemo::Cars);
    EXPECT_EQ(tm.CachedTrafficMonitoredTransformCount, 1);
    engine::Vector3 start = demo.Marker->transform()->position();
    int detailed = 0, sirenFrames = 0;
    for (int f = 0; f < 30 * 40; ++f) {
        RunFrames(1);
        sirenFrames += demo.Roster->IsActiveVehicleSirenOn();
        for (const game::Road& road : tm.ActiveMapTrafficData->RoadData)
            for (const game::Lane& lane : road.Lanes)
                for (const game::AIVehicleLaneData& e : lane.ActiveAIVehicles)
                    detailed += e.CalculationMode < 3;
    }
    EXPECT_GT(engine::Vector3::Distance(start, demo.Marker->transform()->position()), 500.0f);
    EXPECT_GT(detailed, 0);
    // The loop runs 1200 frames, so the siren must be on for half of them, 600, give or take two.
    EXPECT_NEAR(sirenFrames, 30 * 20, 2);
}
