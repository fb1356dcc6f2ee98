#include <gtest/gtest.h>

#include <vector>

#include "game/traffic/car_data.hpp"
#include "game/traffic/car_records.hpp"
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

TEST(TrafficRecords, CarRecordsStayInPlaceAsCarsAreAdded) {
    CarRecords cars;
    EXPECT_TRUE(cars.empty());
    std::vector<const CarData*> placed;
    for (int i = 0; i < 150; ++i) {  // past two blocks of records
        CarData& car = cars.emplace_back();
        car.Speed = static_cast<float>(i);
        placed.push_back(&car);
    }
    ASSERT_EQ(cars.size(), 150u);
    int seen = 0;
    for (const CarData& car : cars) {
        EXPECT_EQ(&car, placed[static_cast<std::size_t>(seen)]);
        EXPECT_EQ(car.Speed, static_cast<float>(seen));
        ++seen;
    }
    EXPECT_EQ(seen, 150);
    EXPECT_EQ(&cars[64], placed[64]);
    cars.clear();
    EXPECT_TRUE(cars.empty());
    EXPECT_TRUE(cars.emplace_back().IsOnRoad) << "a record added after clearing starts fresh";
}

// The frame reads a car's on-road flag, lane change and speed from the records' frame state; the
// record's own fields must say the same, and a copy of a record (a retiring car) must stand alone.
TEST(TrafficRecords, FrameStateIsTheRecordsOwnFields) {
    CarRecords cars;
    for (int i = 0; i < 70; ++i) cars.emplace_back();
    CarData& car = cars[65];
    car.IsOnRoad = false;
    car.Speed = 0.5f;
    EXPECT_FALSE(cars.State(65).IsOnRoad);
    EXPECT_EQ(cars.State(65).Speed, 0.5f);
    EXPECT_TRUE(cars.State(64).IsOnRoad) << "its neighbour keeps its own";
    cars.State(65).IsChangingLane = true;
    cars.State(65).Speed = 0.25f;
    EXPECT_TRUE(car.IsChangingLane);
    EXPECT_EQ(car.Speed, 0.25f);

    CarData copy = car;
    copy.IsOnRoad = true;
    copy.Speed = 1.0f;
    EXPECT_FALSE(car.IsOnRoad) << "a copy is a record of its own";
    EXPECT_EQ(cars.State(65).Speed, 0.25f);
    EXPECT_TRUE(copy.IsChangingLane) << "and starts with the values it was copied from";

    car = CarData();  // a record given fresh values keeps them in the frame state
    EXPECT_TRUE(cars.State(65).IsOnRoad);
    EXPECT_FALSE(cars.State(65).IsChangingLane);
}
