/*
 * Checks the plain traffic records without a scene: the values new records start with, and that
 * the car container keeps every record at its address while it grows. Code that holds a reference
 * to one car while another is added depends on the second.
 */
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
    // Pins the numbers behind the enumerators, so reordering them fails here.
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
        // Compares with the address taken at insertion. A container that moved its elements when
        // growing, as std::vector does, would fail here even with every value intact.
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
