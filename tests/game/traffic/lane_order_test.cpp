// Each lane keeps its cars farthest along first, whichever way they came onto
// it, so the blocking check finds the cars of a stretch by a search.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "game/vehicles/vehicle_manager.hpp"
#include "traffic_test_support.hpp"

using namespace traffic_test;

namespace {

class LaneOrderTest : public TrafficFixture {
protected:
    testing::AssertionResult FarthestFirst(int road, int lane) {
        const std::vector<AIVehicleLaneData>& cars = LaneAt(road, lane).ActiveAIVehicles;
        bool sorted = std::is_sorted(cars.begin(), cars.end(), [](const auto& a, const auto& b) {
            return a.VehicleProgress > b.VehicleProgress;
        });
        if (sorted) return testing::AssertionSuccess();
        std::ostringstream progress;
        for (const AIVehicleLaneData& e : cars) progress << ' ' << e.VehicleProgress;
        return testing::AssertionFailure() << "road " << road << " lane " << lane << ":" << progress.str();
    }
    int IndexOf(int road, int lane, int id) {
        const std::vector<AIVehicleLaneData>& cars = LaneAt(road, lane).ActiveAIVehicles;
        for (std::size_t i = 0; i < cars.size(); ++i)
            if (cars[i].VehicleID == id) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace

TEST_F(LaneOrderTest, SpawnsArrivalsAndOvertakesKeepEveryLaneFarthestFirst) {
    int first = AddRoad(0, 0, 600, 2);
    int next = AddRoad(0, 600, 600, 2);
    Link(first, 0, next, 0);
    Link(first, 1, next, 1);
    Start();
    tm->NeverRaycast = true;
    for (int i = 0; i < 400 && tm->TotalAIVehicles < 36; ++i)
        tm->SpawnRandomTrafficVehicle(i % 4 < 2 ? first : next, i % 2);
    ASSERT_GE(tm->TotalAIVehicles, 24);
    for (int road : {first, next})
        for (int lane : {0, 1}) ASSERT_TRUE(FarthestFirst(road, lane));

    // A car knocked off the first road's lane 1 stands still (the player waits
    // beside the road, out of the way); the cars behind it drive through it.
    const std::vector<AIVehicleLaneData>& lane1 = LaneAt(first, 1).ActiveAIVehicles;
    ASSERT_GE(lane1.size(), 4u);
    int hit = lane1[lane1.size() / 2].VehicleID;
    int behind = static_cast<int>(lane1.size()) - 1 - IndexOf(first, 1, hit);
    player->transform()->SetPosition({30, 0, 600 * lane1[lane1.size() / 2].VehicleProgress});
    Car(hit).IsOnRoad = false;
    int arrivals = 0;
    for (int f = 0; f < 600; ++f) {
        int before = LaneAt(next, 0).TotalActiveAIVehicles + LaneAt(next, 1).TotalActiveAIVehicles;
        RunFrames(1);
        if (LaneAt(next, 0).TotalActiveAIVehicles + LaneAt(next, 1).TotalActiveAIVehicles > before)
            ++arrivals;
        for (int road : {first, next})
            for (int lane : {0, 1}) ASSERT_TRUE(FarthestFirst(road, lane)) << "frame " << f;
    }
    // Both ways onto a lane were taken: cars came in from the first road, and
    // cars that were behind the hit one have passed it.
    EXPECT_GT(arrivals, 0);
    EXPECT_LT(static_cast<int>(lane1.size()) - 1 - IndexOf(first, 1, hit), behind);
}

TEST_F(LaneOrderTest, ACarGivingWayToASirenJoinsTheLeftLaneInItsPlace) {
    GameObject* rosterObj = scene->CreateGameObject("Vehicles");
    auto* roster = rosterObj->AddComponent<VehicleManager>();
    VehicleData police;
    police.StingerSiren = rosterObj->AddComponent<engine::AudioSource>();
    police.ActiveSirenType = SirenTypes::Stinger;
    roster->Vehicles.push_back(police);
    int road = AddRoad(0, 0, 200, 2);
    Start();
    tm->NeverRaycast = true;
    PlaceCar(road, 0, 0.1f);
    PlaceCar(road, 0, 0.9f);
    int mover = PlaceCar(road, 1, 0.5f);
    player->transform()->SetPosition({4, 0, 105});  // the police car just ahead of it on lane 1
    RunFrames(1);
    ASSERT_TRUE(Car(mover).IsChangingLane);
    EXPECT_EQ(IndexOf(road, 0, mover), 1);
    EXPECT_TRUE(FarthestFirst(road, 0));
}

TEST_F(LaneOrderTest, TheBlockingCheckFindsTheCarsOfAStretch) {
    int road = AddRoad(0, 0, 1000);
    Start();
    // Placed out of order; the lane holds them farthest first.
    for (float p : {0.3f, 0.9f, 0.505f, 0.1f, 0.52f}) PlaceCar(road, 0, p);
    int off = PlaceCar(road, 0, 0.7f);
    Car(off).IsOnRoad = false;
    Entry(road, 0, PlaceCar(road, 0, 0.8f))->LastBlockageReason = BlockageType::Player;
    const Lane& lane = LaneAt(road, 0);
    ASSERT_TRUE(FarthestFirst(road, 0));
    struct Window {
        float min, max;
        BlockageType expected;
    };
    for (Window w : {Window{0.49f, 0.5f, BlockageType::None}, Window{0.5f, 0.51f, BlockageType::AI},
                     Window{0.51f, 0.515f, BlockageType::None}, Window{0.505f, 0.52f, BlockageType::None},
                     Window{0.65f, 0.75f, BlockageType::None},  // only the car off the road
                     Window{0.65f, 0.85f, BlockageType::Player}, Window{0.79f, 0.95f, BlockageType::AI},
                     Window{-1.0f, 2.0f, BlockageType::AI}, Window{0.95f, 2.0f, BlockageType::None},
                     Window{-1.0f, 0.1f, BlockageType::None}})
        EXPECT_EQ(tm->GetTrafficBlockState(lane, w.min, w.max), w.expected) << w.min << " ... " << w.max;
}

TEST_F(LaneOrderTest, ACarThatPassedOneOffTheRoadIsFoundBeforeTheOrderIsRestored) {
    int road = AddRoad(0, 0, 1000);
    Start();
    int ahead = PlaceCar(road, 0, 0.8f);
    int off = PlaceCar(road, 0, 0.5f);
    int passed = PlaceCar(road, 0, 0.45f);
    Car(off).IsOnRoad = false;
    // Mid-frame: the car behind has driven past the hit one but not yet moved up the list.
    Entry(road, 0, passed)->VehicleProgress = 0.51f;
    ASSERT_EQ(IndexOf(road, 0, passed), 2);
    const Lane& lane = LaneAt(road, 0);
    EXPECT_EQ(tm->GetTrafficBlockState(lane, 0.505f, 0.6f), BlockageType::AI);
    EXPECT_EQ(tm->GetTrafficBlockState(lane, 0.52f, 0.6f), BlockageType::None);
    (void)ahead;
}
