// Creation, spawning, despawning, closed roads and sparks.
#include "game/traffic/traffic_lane_manager.hpp"

#include <gtest/gtest.h>

#include "traffic_test_support.hpp"

using namespace traffic_test;
using engine::Debug;
using engine::LogType;

namespace {

// Checks how the manager sets itself up, fills lanes with cars, clears them away, closes roads and
// hands out sparks. A spawn adds a car record and a lane entry, and the counts kept beside those
// lists have to agree with them. Several tests set MaxRaycastsPerFrame to 42 beforehand: the value
// survives when a spawn stops early and is replaced when it gets as far as the budget. A despawn
// empties the lists at once but destroys the cars over several frames, so those tests gather their
// own references first.
class TrafficLaneManagerTest : public TrafficFixture {};

}  // namespace

TEST_F(TrafficLaneManagerTest, CreationSetsTimingByTierAndFillsTheSparkPool) {
    Start();
    EXPECT_EQ(TrafficLaneManager::Instance, tm);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0175f);
    EXPECT_FLOAT_EQ(engine::Time::maximumDeltaTime(), 0.175f);
    EXPECT_FLOAT_EQ(engine::Time::maximumParticleDeltaTime(), 0.0175f);
    ASSERT_EQ(tm->SparkPool.size(), 5u);
    for (const SparkData& s : tm->SparkPool) EXPECT_FALSE(s.Particle->isPlaying());

    // A second manager leaves the singleton alone; tier 0 takes the long step.
    engine::Graphics::SetActiveTier(0);
    // The scene is already running, so the manager sets itself up inside AddComponent and the tier
    // must be chosen before this line. The time steps are global and hold the second manager's
    // values from here on.
    auto* second = scene->CreateGameObject("Second")->AddComponent<TrafficLaneManager>();
    EXPECT_EQ(TrafficLaneManager::Instance, tm);
    EXPECT_EQ(second->CachedGraphicsTier, 0);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.035f);
    EXPECT_FLOAT_EQ(engine::Time::maximumDeltaTime(), 0.06f);
}

TEST_F(TrafficLaneManagerTest, SparksCycleThroughThePool) {
    Start();
    std::vector<int> used;
    for (int i = 0; i < 6; ++i) {
        // SparkID is the slot the next burst will use, so it is read before the call. With five
        // slots the sixth call, at x = 5, lands in slot 0 again.
        used.push_back(tm->SparkID);
        tm->ActivateSparkAt({static_cast<float>(i), 0, 0});
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    // The reused first spark burst again, from the last place it was sent to.
    EXPECT_GT(tm->SparkPool[0].Particle->particleCount(), 0);
    EXPECT_EQ(tm->SparkPool[0].Obj->transform()->position().x, 5.0f);
    EXPECT_TRUE(tm->SparkPool[4].Particle->isPlaying());
}

TEST_F(TrafficLaneManagerTest, IntersectionRoadsAreNeverSpawnedOn) {
    int junction = AddRoad(0, 0, 100, 1, 0);
    Start();
    tm->MaxRaycastsPerFrame = 42;
    tm->SpawnRandomTrafficVehicle(junction, 0);
    EXPECT_EQ(tm->TotalAIVehicles, 0);
    EXPECT_EQ(tm->MaxRaycastsPerFrame, 42);
}

TEST_F(TrafficLaneManagerTest, OccupiedWindowDeclinesButStillRecomputesTheBudget) {
    int road = AddRoad(0, 0, 100);
    Start();
    // Ten cars close together fill the 100-unit lane: no random place is free.
    for (int i = 0; i < 10; ++i) PlaceCar(road, 0, 0.05f + 0.1f * i);
    tm->MaxRaycastsPerFrame = 42;
    tm->SpawnRandomTrafficVehicle(road, 0);
    EXPECT_EQ(tm->TotalAIVehicles, 10);
    // The declined spawn still went through the budget step: 42 gives way to 1 for ten cars.
    EXPECT_EQ(tm->MaxRaycastsPerFrame, 1);
}

TEST_F(TrafficLaneManagerTest, LaneStartCloserThan100UnitsToThePlayerDeclines) {
    int road = AddRoad(0, 0, 400);
    Start();
    // The lane starts at z = 0. At 99.99 units the spawn stops before the budget step; exactly 100
    // is far enough.
    player->transform()->SetPosition({0, 0, -99.99f});
    tm->MaxRaycastsPerFrame = 42;
    tm->SpawnRandomTrafficVehicle(road, 0);
    EXPECT_EQ(tm->TotalAIVehicles, 0);
    EXPECT_EQ(tm->MaxRaycastsPerFrame, 42);
    player->transform()->SetPosition({0, 0, -100});
    tm->SpawnRandomTrafficVehicle(road, 0);
    EXPECT_EQ(tm->TotalAIVehicles, 1);
}

TEST_F(TrafficLaneManagerTest, SpawnedCarStartsAtTheLaneStartWithCollisionsOff) {
    int road = AddRoad(0, 0, 400);
    Start(false);
    tm->SpawnRandomTrafficVehicle(road, 0);
    ASSERT_EQ(tm->CarObjects.size(), 1u);
    CarData& car = Car(0);
    EXPECT_FALSE(car.VehicleBody->detectCollisions);
    // The car points back at its own record in the manager's list, so the address has to be that
    // of the stored record and not of a copy.
    EXPECT_EQ(car.CarHandler->SelfCarData, &car);
    EXPECT_EQ(car.Wheels.size(), 4u);
    // Nothing monitored: parked at once.
    const AIVehicleLaneData& e = LaneAt(road, 0).ActiveAIVehicles[0];
    EXPECT_EQ(e.CalculationMode, 3);
    EXPECT_TRUE(car.VehicleObj->transform()->position() == tm->DespawnCarPosition);
    EXPECT_EQ(tm->MaxRaycastsPerFrame, 1);
}

TEST_F(TrafficLaneManagerTest, RayBudgetGrowsWithTheCarsAndShrinksOnTheLowestTier) {
    int road = AddRoad(0, 0, 4000);
    int shortRoad = AddRoad(100, 0, 20);
    Start(false);
    for (int i = 0; i < 199; ++i) PlaceCar(road, 0, 0.0f);
    // On a 20-unit lane a car at the middle is inside every spawn window.
    PlaceCar(shortRoad, 0, 0.5f);
    // The lane is full, so no car is added, but the budget is worked out anew from the 200
    // present.
    tm->SpawnRandomTrafficVehicle(shortRoad, 0);
    EXPECT_EQ(tm->TotalAIVehicles, 200);
    EXPECT_EQ(tm->MaxRaycastsPerFrame, 4);
    tm->CachedGraphicsTier = 0;
    // The budget comes from this counter and not from the lists, so setting it by hand is enough;
    // 150 cars on tier 0 give 3.
    tm->TotalAIVehicles = 150;
    tm->SpawnRandomTrafficVehicle(shortRoad, 0);
    EXPECT_EQ(tm->MaxRaycastsPerFrame, 3);
}

TEST_F(TrafficLaneManagerTest, DataErrorsAreLoggedAndSkipped) {
    int road = AddRoad(0, 0, 400);
    int flat = AddRoad(50, 0, 0);  // a lane of length 0
    Road empty;
    Map().RoadData.push_back(empty);
    Map().RoadCount = static_cast<int>(Map().RoadData.size());
    Start();
    Debug::ClearCapture();
    tm->SpawnRandomTrafficVehicle(flat, 0);
    tm->SpawnRandomTrafficVehicle(Map().RoadCount - 2, -1);  // the road without lanes
    tm->SpawnRandomTrafficVehicle(99, 0);
    tm->SpawnRandomTrafficVehicle(road, 5);
    EXPECT_EQ(tm->TotalAIVehicles, 0);
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 4u);

    tm->CarTemplates.clear();
    Debug::ClearCapture();
    tm->SpawnRandomTrafficVehicle(road, 0);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "no car templates"));
    // A template that builds an object without the needed component is turned down, and neither
    // the count nor the lane list keeps a trace of it.
    tm->CarTemplates.push_back(engine::Prefab{"Bare", [](GameObject&) {}});
    tm->SpawnRandomTrafficVehicle(road, 0);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "has no VehicleRefData"));
    EXPECT_EQ(tm->TotalAIVehicles, 0);
    EXPECT_TRUE(LaneAt(road, 0).ActiveAIVehicles.empty());
}

TEST_F(TrafficLaneManagerTest, MapsWithoutRoadsAndBrokenLinksAreReported) {
    tm->TrafficData.emplace_back();  // map 1: no roads
    int road = AddRoad(0, 0, 100);
    Link(road, 0, 7, 0);
    Start();
    // The link leads to road 7, which this map does not have. It is dropped during Start, and the
    // lane is left with no joint lanes.
    EXPECT_EQ(LaneAt(road, 0).JointLaneCount, 0);
    Debug::ClearCapture();
    tm->SetActiveMap(1);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "has no roads"));
    tm->SpawnRandomTrafficVehicle(-1, -1);
    EXPECT_EQ(tm->TotalAIVehicles, 0);
    // Map 1 became active despite having no roads, whereas 5 is out of range and leaves the active
    // map as it was.
    tm->SetActiveMap(5);
    EXPECT_EQ(tm->CachedActiveMap, 1);
}

TEST_F(TrafficLaneManagerTest, DespawnWaitsAFrameAfterEveryTwentiethCar) {
    int road = AddRoad(0, 0, 4000);
    Start();
    for (int i = 0; i < 45; ++i) PlaceCar(road, 0, 0.02f * i);
    std::vector<engine::Ref<GameObject>> cars;
    for (const CarData& c : tm->CarObjects) cars.push_back(c.VehicleObj);
    tm->DespawnAllTraffic();
    EXPECT_EQ(tm->TotalAIVehicles, 0);
    EXPECT_TRUE(tm->IsDespawning());
    EXPECT_TRUE(tm->CarObjects.empty());
    EXPECT_TRUE(LaneAt(road, 0).ActiveAIVehicles.empty());
    EXPECT_EQ(LaneAt(road, 0).TotalActiveAIVehicles, 0);
    // Car 0 goes before the first wait, then 1 to 20, 21 to 40, 41 to 44.
    RunFrames(1);
    EXPECT_FALSE(cars[20]);
    EXPECT_TRUE(cars[21]);
    RunFrames(1);
    EXPECT_FALSE(cars[40]);
    EXPECT_TRUE(cars[41]);
    RunFrames(1);
    EXPECT_FALSE(cars[44]);
    EXPECT_FALSE(tm->IsDespawning());
}

TEST_F(TrafficLaneManagerTest, DeactivatingTheManagerDuringADespawnFinishesIt) {
    int road = AddRoad(0, 0, 4000);
    Start();
    for (int i = 0; i < 45; ++i) PlaceCar(road, 0, 0.02f * i);
    std::vector<engine::Ref<GameObject>> cars;
    std::vector<engine::Ref<AICarHandler>> handlers;
    for (const CarData& c : tm->CarObjects) {
        cars.push_back(c.VehicleObj);
        handlers.push_back(c.CarHandler);
    }
    tm->DespawnAllTraffic();
    RunFrames(1);
    // One frame leaves cars 21 to 44 alive, so the routine is stopped halfway and there is
    // something left to finish.
    ASSERT_TRUE(cars[30]);
    tm->gameObject()->SetActive(false);  // stops the despawn routine
    EXPECT_FALSE(tm->IsDespawning());
    // The records these cars pointed at went when the despawn emptied CarObjects, so a car that
    // outlives the routine must have its pointer cleared or it would read memory that is no longer
    // its own.
    for (const auto& h : handlers) {
        if (h) {
            EXPECT_EQ(h->SelfCarData, nullptr) << "a car still points at a record that is gone";
        }
    }
    RunFrames(1);
    for (const auto& c : cars) EXPECT_FALSE(c) << "the rest of the old cars still go";

    tm->gameObject()->SetActive(true);
    PlaceCar(road, 0, 0.5f);
    EXPECT_EQ(tm->TotalAIVehicles, 1);
    EXPECT_EQ(tm->CarObjects[0].CarHandler->SelfCarData, &tm->CarObjects[0]);
}

TEST_F(TrafficLaneManagerTest, RefillWhileTheOldCarsAreStillGoingKeepsTheNewOnes) {
    int road = AddRoad(0, 0, 4000);
    Start(false);
    for (int i = 0; i < 30; ++i) PlaceCar(road, 0, 0.02f * i);
    engine::Ref<GameObject> old = tm->CarObjects[29].VehicleObj;
    tm->DespawnAllTraffic();
    // These cars get records and lane entries while old objects still wait to be destroyed, so the
    // running routine has to tell the two groups apart. The 30 old ones go as car 0, then 1 to 20,
    // then 21 to 29; that takes two frames, and the third is spare.
    for (int i = 0; i < 5; ++i) PlaceCar(road, 0, 0.1f * i);
    RunFrames(3);
    EXPECT_FALSE(old);
    ASSERT_EQ(tm->CarObjects.size(), 5u);
    EXPECT_EQ(tm->TotalAIVehicles, 5);
    EXPECT_EQ(LaneAt(road, 0).TotalActiveAIVehicles, 5);
    for (const CarData& c : tm->CarObjects) {
        EXPECT_TRUE(c.VehicleObj);
        EXPECT_EQ(c.CarHandler->SelfCarData, &c);
    }
}

TEST_F(TrafficLaneManagerTest, DespawnWithoutTrafficOrMapDoesNothing) {
    AddRoad(0, 0, 100);
    scene->Awaken();
    // No map has been made active yet at this point; the second call has a map but no cars.
    // Neither starts the routine.
    tm->DespawnAllTraffic();
    EXPECT_FALSE(tm->IsDespawning());
    tm->SetActiveMap(0);
    tm->DespawnAllTraffic();
    EXPECT_FALSE(tm->IsDespawning());
}

TEST_F(TrafficLaneManagerTest, ClosingAnIntersectionClosesOnlyItsPiecesUntilTheMapIsSetAgain) {
    int a = AddRoad(0, 0, 50, 1, 3), b = AddRoad(10, 0, 50, 1, 3), c = AddRoad(20, 0, 50, 1, 2),
        d = AddRoad(30, 0, 50);
    Start();
    tm->CloseIntersection(3);
    auto closed = [&](int r) { return Map().RoadData[static_cast<std::size_t>(r)].RoadClosed; };
    EXPECT_TRUE(closed(a));
    EXPECT_TRUE(closed(b));
    EXPECT_FALSE(closed(c));
    EXPECT_FALSE(closed(d));
    tm->CloseRoad(d);
    EXPECT_TRUE(closed(d));
    // Setting the map that is already active is enough to reopen its roads, whether they were
    // closed singly or through their intersection.
    tm->SetActiveMap(0);
    for (int r : {a, b, c, d}) EXPECT_FALSE(closed(r));
    Debug::ClearCapture();
    tm->CloseRoad(99);
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 1u);
}

TEST_F(TrafficLaneManagerTest, MonitoredTransformsKeepTheirCount) {
    Start(false);
    tm->AddMonitoredTransform(player->transform());
    tm->AddMonitoredTransform(player->transform());
    tm->AddMonitoredTransform(tm->transform());
    EXPECT_EQ(tm->CachedTrafficMonitoredTransformCount, 3);
    // The player's transform was added twice and both entries go in one call, so the count falls
    // from 3 to 1.
    tm->RemoveMonitoredTransform(player->transform());
    EXPECT_EQ(tm->CachedTrafficMonitoredTransformCount, 1);
    EXPECT_EQ(tm->TrafficMonitoredTransforms.size(), 1u);
    tm->ClearMonitoredTransforms();
    EXPECT_EQ(tm->CachedTrafficMonitoredTransformCount, 0);
    // GetVector2NoY turns (1, 2, 3) into (1, 3), and GetVector3CustomY puts 9 between the two as
    // the new height.
    auto v = TrafficLaneManager::GetVector3CustomY(TrafficLaneManager::GetVector2NoY({1, 2, 3}), 9);
    EXPECT_TRUE(v == Vector3(1, 9, 3));
}
