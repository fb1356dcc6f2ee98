#include <gtest/gtest.h>

#include <set>

#include "content/traffic/road_network_builder.hpp"
#include "content/traffic/traffic_maps.hpp"
#include "engine/core/debug.hpp"
#include "support/scene_fixture.hpp"

using namespace content;
using engine::Vector3;

namespace {

class RoadNetworkTest : public testing_support::SceneFixture {
protected:
    // Checks the invariants the traffic run time relies on.
    void ExpectSound(const BuiltRoadNetwork& net) {
        const game::MapTrafficData& map = net.Traffic;
        ASSERT_EQ(map.RoadCount, static_cast<int>(map.RoadData.size()));
        ASSERT_GT(map.RoadCount, 0);
        for (int r = 0; r < map.RoadCount; ++r) {
            const game::Road& road = map.RoadData[static_cast<std::size_t>(r)];
            ASSERT_EQ(road.LaneCount, static_cast<int>(road.Lanes.size()));
            ASSERT_GT(road.LaneCount, 0) << r;
            for (int l = 0; l < road.LaneCount; ++l) {
                const game::Lane& lane = road.Lanes[static_cast<std::size_t>(l)];
                EXPECT_EQ(lane.RoadID, r);
                ASSERT_TRUE(lane.Bezier);
                EXPECT_GT(lane.Bezier->GetLength(10), 0.5f) << r << "/" << l;
                EXPECT_EQ(lane.JointLaneCount, static_cast<int>(lane.JointLanes.size()));
                EXPECT_GT(lane.JointLaneCount, 0) << "dead end at road " << r << " lane " << l;
                for (const game::JointLaneData& j : lane.JointLanes) {
                    ASSERT_GE(j.RoadID, 0);
                    ASSERT_LT(j.RoadID, map.RoadCount);
                    const game::Road& next = map.RoadData[static_cast<std::size_t>(j.RoadID)];
                    ASSERT_LT(j.LaneID, next.LaneCount);
                    Vector3 end = lane.Bezier->GetPosition(1.0f, true);
                    Vector3 start =
                        next.Lanes[static_cast<std::size_t>(j.LaneID)].Bezier->GetPosition(0.0f, true);
                    EXPECT_LT(Vector3::Distance(end, start), 1e-3f) << r << "/" << l;
                }
                // Headings look along the lane.
                Vector3 f = lane.Bezier->GetDirection(0.0f) * Vector3::forward();
                EXPECT_GT(Vector3::Dot(f, lane.Bezier->GetVelocity(0.0f).normalized()), 0.999f);
            }
        }
    }
};

}  // namespace

TEST_F(RoadNetworkTest, Map0IsAClosedNetworkOfGridRingAndConnectors) {
    BuiltRoadNetwork net = RoadNetworkBuilder::Build(*scene, TrafficMaps::Map0(), "Map 0", false);
    ExpectSound(net);
    // Every grid node is a crossing once the connectors reach the outer ones; 32 ring T-junctions.
    EXPECT_EQ(net.JunctionCount, 64 + 32);
    int waiting = 0, free = 0, ordinaryLanes = 0, curved = 0;
    for (const game::Road& road : net.Traffic.RoadData) {
        for (const game::Lane& lane : road.Lanes) {
            if (road.IntersectionID < 0) ++ordinaryLanes;
            waiting += lane.WaitForClearIntersection;
            free += lane.DontWaitForThisLane;
            curved += lane.Bezier->ControlPointCount() == 2;
            if (road.IntersectionID < 0) {
                EXPECT_FALSE(lane.WaitForClearIntersection || lane.DontWaitForThisLane);
            }
        }
    }
    EXPECT_GT(waiting, 0);
    EXPECT_GT(free, 0);
    EXPECT_GT(curved, 100);
    // Room for far more than the 200 cars of a level at one car per 20 units.
    EXPECT_GT(net.TotalLaneLength, 200 * 20.0f * 10);
    for (const game::Road& road : net.Traffic.RoadData)
        for (const game::Lane& lane : road.Lanes)
            for (int i = 0; i < 4; ++i) {
                Vector3 p = lane.Bezier->GetPoint(i == 0 ? 0 : 3);
                EXPECT_LT(std::abs(p.x), TrafficMaps::WorldSide * 0.5f);
                EXPECT_LT(std::abs(p.z), TrafficMaps::WorldSide * 0.5f);
            }
}

TEST_F(RoadNetworkTest, Map1IsItsOwnSmallNetwork) {
    BuiltRoadNetwork net = RoadNetworkBuilder::Build(*scene, TrafficMaps::Map1(), "Map 1", false);
    ExpectSound(net);
    EXPECT_EQ(net.JunctionCount, 2);
}

TEST_F(RoadNetworkTest, LanesKeepToTheRightAndLaneZeroIsNearestTheCentre) {
    RoadGraph g;
    int a = g.AddNode({0, 0, 0}), b = g.AddNode({0, 0, 100});
    g.AddEdge(a, b, 3);
    BuiltRoadNetwork net = RoadNetworkBuilder::Build(*scene, g, "Straight", false);
    ASSERT_EQ(net.Traffic.RoadCount, 2);
    const game::Road& north = net.Traffic.RoadData[0];
    ASSERT_EQ(north.LaneCount, 3);
    for (int k = 0; k < 3; ++k) {
        Vector3 p = north.Lanes[static_cast<std::size_t>(k)].Bezier->GetPoint(0);
        EXPECT_NEAR(p.x, (k + 0.5f) * g.LaneSpacing, 1e-4f);
        EXPECT_NEAR(p.z, g.JunctionRadius, 1e-4f);
    }
    // Both ends are dead ends here: two single-edge nodes.
    EXPECT_EQ(north.Lanes[0].JointLaneCount, 0);
}

TEST_F(RoadNetworkTest, BrokenGraphsAreRefusedWithALoggedError) {
    RoadGraph g;
    g.AddNode({0, 0, 0});
    g.AddEdge(0, 5, 2);
    engine::Debug::ClearCapture();
    BuiltRoadNetwork net = RoadNetworkBuilder::Build(*scene, g, "Broken", false);
    EXPECT_EQ(net.Traffic.RoadCount, 0);
    EXPECT_EQ(engine::Debug::CaptureCount(engine::LogType::Error), 1u);
}
