#include <gtest/gtest.h>

#include "game/traffic/car_data.hpp"
#include "game/traffic/map_traffic_data.hpp"

using namespace game;

TEST(TrafficRecords, ConstructionValues) {
    Road road;
    EXPECT_EQ(road.IntersectionID, -1);
    EXPECT_TRUE(road.Lanes.empty());
    EXPECT_FALSE(road.RoadClosed);

    AIVehicleLaneData e(7, 0.25f, 1.0f);
    EXPECT_EQ(e.VehicleID, 7);
    EXPECT_EQ(e.CalculationMode, 4);
    EXPECT_EQ(e.LastBlockageReason, BlockageType::None);
    EXPECT_EQ(e.TimeUntilNextProgressCheck, 0.0f);

    CarData car;
    EXPECT_TRUE(car.IsOnRoad);
    EXPECT_FALSE(car.IsChangingLane || car.IsAllowedOffRoadMovement);

    JointLaneData j(3, 1);
    EXPECT_EQ(j.RoadID, 3);
    EXPECT_EQ(j.LaneID, 1);
    EXPECT_EQ(static_cast<int>(BlockageType::PlayerSiren), 2);
    EXPECT_EQ(static_cast<int>(ActionWhenHit::StopBecomePhysical), 1);
}
