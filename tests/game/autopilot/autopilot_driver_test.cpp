// The autopilot's steering on a small fixture: a lane north, then a bend east.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "game/autopilot/autopilot_driver.hpp"
#include "game/traffic/lane_bezier_handler.hpp"

namespace game {
namespace {

using engine::Vector3;

class AutopilotDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Road 0: north along x = 0 for 100 m; road 1 bends east from its end.
        AddLane({0, 0, 0}, {0, 0, 100}, nullptr, nullptr);
        Vector3 c1{0, 0, 120}, c2{10, 0, 130};
        AddLane({0, 0, 100}, {30, 0, 130}, &c1, &c2);
        map.RoadData[0].Lanes[0].JointLanes.emplace_back(1, 0);
        map.RoadData[0].Lanes[0].JointLaneCount = 1;
        map.RoadCount = 2;
    }
    void AddLane(Vector3 a, Vector3 b, const Vector3* c1, const Vector3* c2) {
        engine::GameObject* start = scene.CreateGameObject("Lane");
        start->transform()->SetPosition(a);
        auto* curve = start->AddComponent<LaneBezierHandler>();
        curve->IsStartPoint = true;
        engine::GameObject* end = scene.CreateGameObject("End", start->transform());
        end->transform()->SetPosition(b);
        curve->EndPoint = end->transform();
        if (c1 && c2) {
            for (const Vector3* c : {c1, c2}) {
                engine::GameObject* cp = scene.CreateGameObject("Point", start->transform());
                cp->transform()->SetPosition(*c);
                curve->BezierPoints.emplace_back(cp->transform());
            }
        }
        curve->UpdateCachedPoints();
        Road& road = map.RoadData.emplace_back();
        road.Lanes.emplace_back();
        road.Lanes[0].Bezier = curve;
        road.Lanes[0].RoadID = int(map.RoadData.size()) - 1;
        road.LaneCount = 1;
    }

    // Standing at the start of road 0, facing along it, for some 20 ms steps.
    AutopilotDriver::Controls WaitAtTheStart(AutopilotDriver& driver, const std::vector<Vector3>& cars,
                                             int steps) {
        AutopilotDriver::Controls c;
        for (int i = 0; i < steps; ++i)
            c = driver.Step(map, {0, 0, 10}, Vector3::forward(), 0.0f, cars, 0.02f);
        return c;
    }

    engine::Scene scene{"Driver"};
    MapTrafficData map;
};

TEST_F(AutopilotDriverTest, SteersBackOntoTheLaneAndFollowsItIntoTheBend) {
    AutopilotDriver driver(1);
    // Two metres left of the lane, facing north: steer right, toward it.
    AutopilotDriver::Controls c = driver.Step(map, {-2, 0, 20}, Vector3::forward(), 10.0f, {}, 0.02f);
    EXPECT_GT(c.Turn, 0.0f);
    EXPECT_GT(c.Acceleration, 0.0f) << "below cruising speed";
    EXPECT_EQ(driver.RoadId(), 0);
    // Two metres right: steer left.
    driver.Reset();
    c = driver.Step(map, {2, 0, 20}, Vector3::forward(), 10.0f, {}, 0.02f);
    EXPECT_LT(c.Turn, 0.0f);
    // Near the end of the straight at speed: the bend ahead turns right and asks for less speed.
    driver.Reset();
    c = driver.Step(map, {0, 0, 96}, Vector3::forward(), 15.0f, {}, 0.02f);
    EXPECT_GT(c.Turn, 0.0f);
    EXPECT_LT(c.Acceleration, 0.0f) << "slowing for the bend";
    // Past the end it takes the lane that joins.
    c = driver.Step(map, {2, 0, 112}, Vector3(0.3f, 0, 1).normalized(), 8.0f, {}, 0.02f);
    EXPECT_EQ(driver.RoadId(), 1);
}

TEST_F(AutopilotDriverTest, BrakesForACarAheadAndHoldsStillRatherThanBackingUp) {
    AutopilotDriver driver(1);
    const std::vector<Vector3> aheadInLane{{0, 0, 30}};
    AutopilotDriver::Controls c = driver.Step(map, {0, 0, 10}, Vector3::forward(), 12.0f, aheadInLane, 0.02f);
    EXPECT_LT(c.Acceleration, 0.0f) << "a car 20 m ahead";
    // A car in the next lane over is no reason to brake.
    const std::vector<Vector3> beside{{-3.5f, 0, 30}};
    c = driver.Step(map, {0, 0, 10}, Vector3::forward(), 12.0f, beside, 0.02f);
    EXPECT_GT(c.Acceleration, 0.0f);
    // Stopped close behind: no throttle and no reverse.
    const std::vector<Vector3> close{{0, 0, 16}};
    c = driver.Step(map, {0, 0, 10}, Vector3::forward(), 0.0f, close, 0.02f);
    EXPECT_EQ(c.Acceleration, 0.0f);
}

TEST_F(AutopilotDriverTest, PassesACarThatDoesNotMoveOnAOneLaneRoad) {
    AutopilotDriver driver(1);
    const std::vector<Vector3> stopped{{0, 0, 20}};
    AutopilotDriver::Controls c = WaitAtTheStart(driver, stopped, 200);
    EXPECT_GT(c.Acceleration, 0.0f) << "goes round after waiting";
    EXPECT_LT(c.Turn, 0.0f) << "on the left";
}

TEST_F(AutopilotDriverTest, WaitsBehindAStoppedCarWhileTheOncomingLaneIsNotClearForThePass) {
    struct Case {
        const char* what;
        Vector3 oncoming;
        bool passes;
    };
    const Case cases[] = {
        {"oncoming 60 m ahead", {-3.5f, 0, 70}, false},
        {"oncoming round the bend", {2, 0, 121}, false},
        {"beside us", {-3.5f, 0, 8}, false},
        {"already behind us", {-3.5f, 0, -10}, true},
        {"in a lane further over", {-8, 0, 40}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AutopilotDriver driver(1);
        const std::vector<Vector3> cars{{0, 0, 20}, k.oncoming};
        AutopilotDriver::Controls c = WaitAtTheStart(driver, cars, 150);
        if (k.passes) {
            EXPECT_GT(c.Acceleration, 0.0f);
            EXPECT_LT(c.Turn, 0.0f);
        } else {
            EXPECT_EQ(c.Acceleration, 0.0f) << "held behind the stopped car";
            EXPECT_NEAR(c.Turn, 0.0f, 0.05f) << "in its own lane";
        }
        // Once the oncoming car has gone by, it goes round.
        if (!k.passes) {
            const std::vector<Vector3> gone{{0, 0, 20}, {-3.5f, 0, -10}};
            c = WaitAtTheStart(driver, gone, 5);
            EXPECT_GT(c.Acceleration, 0.0f);
            EXPECT_LT(c.Turn, 0.0f);
        }
    }
}

TEST_F(AutopilotDriverTest, GivesAPassUpForACarThatComesTheOtherWay) {
    AutopilotDriver driver(1);
    const std::vector<Vector3> stopped{{0, 0, 20}};
    AutopilotDriver::Controls c = WaitAtTheStart(driver, stopped, 200);
    ASSERT_LT(c.Turn, 0.0f) << "passing on the left";
    // Out in the oncoming lane beside the stopped car, a car comes the other way.
    const Vector3 outThere{-3.0f, 0, 17};
    c = driver.Step(map, outThere, Vector3::forward(), 6.0f, stopped, 0.02f);
    EXPECT_LT(c.Turn, 0.02f) << "still passing while the line is clear";
    const std::vector<Vector3> oncoming{{0, 0, 20}, {-3.5f, 0, 40}};
    c = driver.Step(map, outThere, Vector3::forward(), 6.0f, oncoming, 0.02f);
    EXPECT_GT(c.Turn, 0.0f) << "back toward its own lane";
    // It stays given up: the next step keeps to its own lane too.
    c = driver.Step(map, outThere, Vector3::forward(), 6.0f, oncoming, 0.02f);
    EXPECT_GT(c.Turn, 0.0f);
}

TEST_F(AutopilotDriverTest, BacksOutWhenThrottleMovesItNowhere) {
    AutopilotDriver driver(1);
    AutopilotDriver::Controls c;
    for (int i = 0; i < 200; ++i) c = driver.Step(map, {0, 0, 10}, Vector3::forward(), 0.0f, {}, 0.02f);
    EXPECT_TRUE(driver.Reversing());
    EXPECT_LT(c.Acceleration, 0.0f);
}

}  // namespace
}  // namespace game
