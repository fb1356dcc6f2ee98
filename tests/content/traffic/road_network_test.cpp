/*
 * Builds road networks from graphs and walks the resulting lanes to check that traffic can drive
 * on them. Both built-in maps go through one shared soundness check, which follows each lane to
 * the lanes it leads into, and then through checks of their own on size, height and distance from
 * the world's edge. The spawn points are looked up on freshly built maps. Two small hand-made
 * graphs cover lane placement and refusal. They skip the shared check, because one has dead ends
 * and the other yields no roads, and both would fail it.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
        // The counts are stored beside the vectors and serve as loop bounds, so they have to agree
        // before anything is indexed. A failed ASSERT leaves this helper only, and the calling
        // test goes on.
        ASSERT_EQ(map.RoadCount, static_cast<int>(map.RoadData.size()));
        ASSERT_GT(map.RoadCount, 0);
        for (int r = 0; r < map.RoadCount; ++r) {
            const game::Road& road = map.RoadData[static_cast<std::size_t>(r)];
            ASSERT_EQ(road.LaneCount, static_cast<int>(road.Lanes.size()));
            ASSERT_GT(road.LaneCount, 0) << r;
            for (int l = 0; l < road.LaneCount; ++l) {
                const game::Lane& lane = road.Lanes[static_cast<std::size_t>(l)];
                // A road's ID is its index in RoadData, which is what lets a joint find the next
                // road by a plain lookup.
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
                    // A car passes from the end of one lane, t = 1, to the start of the next, t =
                    // 0. A gap between the two points would show as a jump.
                    Vector3 end = lane.Bezier->GetPosition(1.0f, true);
                    Vector3 start =
                        next.Lanes[static_cast<std::size_t>(j.LaneID)].Bezier->GetPosition(0.0f, true);
                    EXPECT_LT(Vector3::Distance(end, start), 1e-3f) << r << "/" << l;
                }
                // Headings look along the lane.
                Vector3 f = lane.Bezier->GetDirection(0.0f) * Vector3::forward();
                // A dot product of 0.999 allows about 2.5 degrees between the heading and the
                // direction of travel.
                EXPECT_GT(Vector3::Dot(f, lane.Bezier->GetVelocity(0.0f).normalized()), 0.999f);
            }
        }
    }
};

}  // namespace

// The lane length that cars are spread over (junction movements excluded).
float OrdinaryLaneLength(const BuiltRoadNetwork& net) {
    float total = 0.0f;
    // A negative IntersectionID marks an ordinary road, and the lanes that cross a junction carry
    // the junction's number.
    for (const game::Road& road : net.Traffic.RoadData)
        if (road.IntersectionID < 0)
            for (const game::Lane& lane : road.Lanes) total += lane.Bezier->GetLength(10);
    return total;
}

// Every lane end stays this far inside the wrapping world's edge.
void ExpectClearOfTheWrapEdge(const BuiltRoadNetwork& net, float margin) {
    // The world is centred on the origin, so its edge lies half a side away in each direction.
    const float limit = TrafficMaps::WorldSide * 0.5f - margin;
    for (const game::Road& road : net.Traffic.RoadData)
        for (const game::Lane& lane : road.Lanes)
            for (float t : {0.0f, 0.5f, 1.0f}) {
                // The middle is sampled too, since a curved lane can reach further out than both
                // its ends.
                Vector3 p = lane.Bezier->GetPosition(t, true);
                EXPECT_LT(std::abs(p.x), limit);
                EXPECT_LT(std::abs(p.z), limit);
            }
}

TEST_F(RoadNetworkTest, Map0IsACityWhereTwoHundredCarsGiveACarEveryHundredOrSoMetres) {
    BuiltRoadNetwork net = RoadNetworkBuilder::Build(*scene, TrafficMaps::Map0(), "Map 0", false);
    ExpectSound(net);
    EXPECT_GT(net.JunctionCount, 20);
    int waiting = 0, free = 0, curved = 0;
    for (const game::Road& road : net.Traffic.RoadData) {
        for (const game::Lane& lane : road.Lanes) {
            // The flags and the comparison count as 0 or 1, so these sums are numbers of lanes.
            waiting += lane.WaitForClearIntersection;
            free += lane.DontWaitForThisLane;
            curved += lane.Bezier->ControlPointCount() == 2;
            if (road.IntersectionID < 0) {
                // The right-of-way flags belong to lanes inside junctions, and an ordinary road
                // must carry neither.
                EXPECT_FALSE(lane.WaitForClearIntersection || lane.DontWaitForThisLane);
            }
        }
    }
    EXPECT_GT(waiting, 0);
    EXPECT_GT(free, 0);
    EXPECT_GT(curved, 50);
    EXPECT_GT(net.TotalLaneLength, 20000.0f);
    EXPECT_LT(net.TotalLaneLength, 30000.0f);
    // With 200 cars, the bounds of 100 and 150 metres per car stand for 20,000 to 30,000 metres of
    // ordinary lane.
    const float perCar = OrdinaryLaneLength(net) / 200.0f;
    EXPECT_GE(perCar, 100.0f);
    EXPECT_LE(perCar, 150.0f);
    ExpectClearOfTheWrapEdge(net, 1000.0f);
}

TEST_F(RoadNetworkTest, Map1IsAWindingCountryLoopOverHillsAroundTheOrigin) {
    BuiltRoadNetwork net = RoadNetworkBuilder::Build(*scene, TrafficMaps::Map1(), "Map 1", false);
    ExpectSound(net);
    EXPECT_EQ(net.JunctionCount, 2);
    ExpectClearOfTheWrapEdge(net, 1000.0f);
    // Both start beyond any real height, so the first node replaces them.
    float low = 1e9f, high = -1e9f;
    for (const RoadGraph::Node& node : TrafficMaps::Map1().Nodes) {
        low = std::min(low, node.Position.y);
        high = std::max(high, node.Position.y);
    }
    EXPECT_GT(high - low, 15.0f) << "the roads climb and fall";
}

TEST_F(RoadNetworkTest, EachMapsSpawnPointIsOnAOneLaneRoadFacingAlongIt) {
    for (int map = 0; map < 2; ++map) {
        BuiltRoadNetwork net = RoadNetworkBuilder::Build(
            *scene, map == 0 ? TrafficMaps::Map0() : TrafficMaps::Map1(), "Map", false);
        const TrafficMaps::Pose spawn = TrafficMaps::Spawn(map);
        // Finds the lane point nearest the spawn by sampling, and keeps the road and heading found
        // there. On a straight lane of 200 metres the 400 steps are 0.5 metres apart, so a spawn
        // on the lane is at most 0.25 from a sample, inside the 0.5 allowed below.
        float best = 1e9f;
        const game::Road* on = nullptr;
        Vector3 along;
        for (const game::Road& road : net.Traffic.RoadData)
            for (const game::Lane& lane : road.Lanes)
                for (int i = 0; i <= 400; ++i) {
                    const float t = float(i) / 400.0f;
                    const float d = Vector3::Distance(lane.Bezier->GetPosition(t, true), spawn.Position);
                    if (d < best) {
                        best = d;
                        on = &road;
                        along = lane.Bezier->GetVelocity(t).normalized();
                    }
                }
        ASSERT_NE(on, nullptr);
        EXPECT_LT(best, 0.5f) << "map " << map;
        // 0.99 allows about 8 degrees. A spawn on the oncoming lane would give a value near -1, so
        // this also proves the side of the road.
        EXPECT_GT(Vector3::Dot(along, spawn.Forward), 0.99f) << "map " << map;
        EXPECT_EQ(on->LaneCount, 1) << "a quiet road, map " << map;
        EXPECT_LT(on->IntersectionID, 0) << "not in a junction, map " << map;
    }
}

TEST_F(RoadNetworkTest, LanesKeepToTheRightAndLaneZeroIsNearestTheCentre) {
    RoadGraph g;
    int a = g.AddNode({0, 0, 0}), b = g.AddNode({0, 0, 100});
    // One edge with three lanes per direction becomes two roads, and the first runs from a to b,
    // towards positive z.
    g.AddEdge(a, b, 3);
    BuiltRoadNetwork net = RoadNetworkBuilder::Build(*scene, g, "Straight", false);
    ASSERT_EQ(net.Traffic.RoadCount, 2);
    const game::Road& north = net.Traffic.RoadData[0];
    ASSERT_EQ(north.LaneCount, 3);
    for (int k = 0; k < 3; ++k) {
        Vector3 p = north.Lanes[static_cast<std::size_t>(k)].Bezier->GetPoint(0);
        // Facing positive z, right is positive x. The lane centres lie 0.5, 1.5 and 2.5 spacings
        // from the centre line, so lane 0 is the innermost.
        EXPECT_NEAR(p.x, (k + 0.5f) * g.LaneSpacing, 1e-4f);
        // Lanes start a junction radius away from the node, which leaves the space between for the
        // junction.
        EXPECT_NEAR(p.z, g.JunctionRadius, 1e-4f);
    }
    // Both ends are dead ends here: two single-edge nodes.
    EXPECT_EQ(north.Lanes[0].JointLaneCount, 0);
}

TEST_F(RoadNetworkTest, BrokenGraphsAreRefusedWithALoggedError) {
    RoadGraph g;
    g.AddNode({0, 0, 0});
    // Names node 5 where node 0 is the only one.
    g.AddEdge(0, 5, 2);
    engine::Debug::ClearCapture();
    BuiltRoadNetwork net = RoadNetworkBuilder::Build(*scene, g, "Broken", false);
    // A refused graph gives an empty network and a single logged error. The capture was emptied
    // just before Build, so that count belongs to this graph alone.
    EXPECT_EQ(net.Traffic.RoadCount, 0);
    EXPECT_EQ(engine::Debug::CaptureCount(engine::LogType::Error), 1u);
}
