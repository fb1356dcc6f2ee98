// Ten minutes of map 0 with 200 cars around a marker driving the ring road.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/traffic/scripted_player_marker.hpp"
#include "content/traffic/traffic_maps.hpp"
#include "content/traffic/traffic_world.hpp"
#include "engine/math/random.hpp"
#include "support/scene_fixture.hpp"

using namespace content;
using engine::GameObject;

namespace {

class TrafficScenarioTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        frameSeconds = 1.0 / 30.0;
        SceneFixture::SetUp();
        engine::Random::InitState(2024);
    }
};

// The last lane and progress seen for one vehicle, and the time when either last changed. A null
// lane means the vehicle has not been seen yet.
struct Watch {
    const game::Lane* lane = nullptr;
    float progress = -1.0f;
    double since = 0.0;
};

}  // namespace

TEST_F(TrafficScenarioTest, TwoHundredCarsDriveTenMinutesWithoutOverlapOrGridlock) {
    scene->Awaken();
    TrafficWorld world = TrafficWorld::Add(*scene);
    game::TrafficLaneManager& tm = *world.Manager;
    tm.SetActiveMap(0);
    ASSERT_EQ(TrafficWorld::Fill(tm, 200), 200);
    GameObject* markerObj = scene->CreateGameObject("Marker");
    auto* marker = markerObj->AddComponent<ScriptedPlayerMarker>();
    marker->Path = TrafficMaps::RingPath();
    marker->Speed = 30.0f;
    marker->Place();
    tm.AddMonitoredTransform(markerObj->transform());

    // Two cars on one lane count as overlapping when they are closer than half the manager's
    // configured spacing.
    const float halfGap = tm.DistanceBetweenVehicles * 0.5f;
    const int frames = static_cast<int>(600.0 / frameSeconds);
    // Indexed by VehicleID, so the IDs of the 200 cars must stay within 0 to 199.
    std::vector<Watch> watch(200);
    double longestStill = 0.0;
    int overlaps = 0, outOfRange = 0, laneChanges = 0, detailedFrames = 0;
    std::vector<float> onLane;
    for (int f = 0; f < frames; ++f) {
        RunFrames(1);
        double now = (f + 1) * frameSeconds;
        for (const game::Road& road : tm.ActiveMapTrafficData->RoadData) {
            for (const game::Lane& lane : road.Lanes) {
                float length = lane.Bezier->GetLength(10);
                // Emptied for each lane, because progress values are only comparable within the
                // same lane.
                onLane.clear();
                for (const game::AIVehicleLaneData& e : lane.ActiveAIVehicles) {
                    if (e.VehicleProgress < 0.0f || e.VehicleProgress > 1.0f) ++outOfRange;
                    if (e.CalculationMode < 3) ++detailedFrames;
                    // Only cars flagged as on the road enter the overlap check; the others still
                    // count for range and standstill.
                    if (tm.CarObjects[static_cast<std::size_t>(e.VehicleID)].IsOnRoad)
                        onLane.push_back(e.VehicleProgress);
                    Watch& w = watch[static_cast<std::size_t>(e.VehicleID)];
                    // The exact comparison is intended: the slightest movement restarts the
                    // standstill clock. Lanes are told apart by address, so the road data must not
                    // be reallocated during the run.
                    if (w.lane != &lane || w.progress != e.VehicleProgress) {
                        // The first sighting has no earlier lane and is not counted as a change.
                        if (w.lane && w.lane != &lane) ++laneChanges;
                        w.lane = &lane;
                        w.progress = e.VehicleProgress;
                        w.since = now;
                    }
                    longestStill = std::max(longestStill, now - w.since);
                }
                // Once sorted, the closest cars are neighbours, so checking adjacent pairs is
                // enough. Progress is a fraction of the lane: 0.50 and 0.52 on a lane 100 long are
                // 2 apart.
                std::sort(onLane.begin(), onLane.end());
                for (std::size_t i = 1; i < onLane.size(); ++i)
                    if ((onLane[i] - onLane[i - 1]) * length < halfGap) ++overlaps;
            }
        }
    }
    EXPECT_EQ(tm.TotalAIVehicles, 200);
    // A lane still null here would mean a car that never appeared on any lane.
    for (const Watch& w : watch) EXPECT_NE(w.lane, nullptr);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(outOfRange, 0);
    // Map 0 has no dead ends: nobody stands still for two minutes.
    EXPECT_LT(longestStill, 120.0);
    // Cars go from lane to lane through the junctions, and some come near the marker.
    EXPECT_GT(laneChanges, 2000);
    EXPECT_GT(detailedFrames, 0);
}
