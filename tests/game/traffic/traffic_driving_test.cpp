// Driving, blocking, horns, lane ends, level of detail and alignment.
#include <gtest/gtest.h>

#include "game/vehicles/vehicle_manager.hpp"
#include "traffic_test_support.hpp"

using namespace traffic_test;

namespace {

// Drives single cars and short queues along lanes and checks how they stop, wait, honk, change
// lane and drop in detail. Each test lays its roads first, then calls Start, places cars and moves
// the player; RunFrames lets the manager work, and the result is read from the lane entry and the
// car record. Some checks ask the manager's own queries directly and run no frames. An entry
// belongs to its lane, so a car that has moved on must be looked up on its new lane.
class TrafficDrivingTest : public TrafficFixture {
protected:
    // Counts horn soundings by watching the horn timer jump up.
    struct HornWatch {
        float last = 0.0f;
        int count = 0;
        // The timer runs down from frame to frame and jumps up when the horn sounds, so a clear
        // rise counts as one sounding. Call it once after each frame; over a longer gap the timer
        // may already have fallen below the last value seen, which hides the sounding.
        void See(const AIVehicleLaneData& e) {
            if (e.TimeUntilHornCanBeUsedAgain > last + 1e-4f) ++count;
            last = e.TimeUntilHornCanBeUsedAgain;
        }
    };
};

}  // namespace

TEST_F(TrafficDrivingTest, CarStopsOneGapBehindAnotherAndPullsAwayOnceItOpens) {
    int road = AddRoad(0, 0, 100);
    Start();
    int front = PlaceCar(road, 0, 0.5f);
    int back = PlaceCar(road, 0, 0.45f);
    RunFrames(1);
    EXPECT_EQ(Entry(road, 0, back)->VehicleSpeed, 0.0f);
    EXPECT_EQ(Entry(road, 0, back)->LastBlockageReason, BlockageType::AI);
    EXPECT_GT(Entry(road, 0, front)->VehicleProgress, 0.5f);
    // The front car drives 0.0025 of the lane a frame; after 25 frames the gap is open.
    RunFrames(25);
    float speed = Entry(road, 0, back)->VehicleSpeed;
    EXPECT_GT(speed, 0.0f);
    EXPECT_LT(speed, 0.2f);
    RunFrames(1);
    EXPECT_NEAR(Entry(road, 0, back)->VehicleSpeed - speed, static_cast<float>(frameSeconds), 1e-5f);
    // The car record takes over the entry's speed before the frame's gain is added, so it trails
    // the entry by one frame's worth.
    EXPECT_EQ(Car(back).Speed, Entry(road, 0, back)->VehicleSpeed - static_cast<float>(frameSeconds));
}

TEST_F(TrafficDrivingTest, QueueBehindThePlayerReportsPlayerAndHonksOnlyNearIt) {
    int road = AddRoad(0, 0, 400);
    Start();
    player->transform()->SetPosition({0, 0, 200});
    std::vector<int> ids;
    for (int k = 0; k <= 12; ++k) ids.push_back(PlaceCar(road, 0, (195.0f - 9.0f * k) / 400.0f));
    RunFrames(30);
    for (int k = 0; k <= 12; ++k) {
        const AIVehicleLaneData& e = *Entry(road, 0, ids[static_cast<std::size_t>(k)]);
        EXPECT_EQ(e.VehicleSpeed, 0.0f) << k;
        // Only the first car has the player right in front of it; the others stop behind a car
        // that reports Player and take over that reason instead of AI.
        EXPECT_EQ(e.LastBlockageReason, BlockageType::Player) << k;
        // The level follows the squared distance to the player. Cars start at z = 195 and stand 9
        // units apart, so k = 2 is 23 units away (529, level 0), k = 3 is 32 (1024, level 1), k =
        // 10 is 95 (9025, still level 1) and k = 11 is 104 (10816, level 2).
        int expectedLevel = k <= 2 ? 0 : (k <= 10 ? 1 : 2);
        EXPECT_EQ(e.CalculationMode, expectedLevel) << k;
        // Levels 0 and 1 honk; level 2 never does.
        if (expectedLevel < 2)
            EXPECT_GT(e.TimeUntilHornCanBeUsedAgain, 0.0f) << k;
        else
            EXPECT_LT(e.TimeUntilHornCanBeUsedAgain, 0.0f) << k;
    }
    EXPECT_TRUE(Car(ids[0]).HornAudio->isPlaying());
    EXPECT_GE(Car(ids[0]).HornAudio->pitch, 0.9f);
    EXPECT_LE(Car(ids[0]).HornAudio->pitch, 1.1f);
}

TEST_F(TrafficDrivingTest, HornSoundsAtMostOnceInOneToFiveSeconds) {
    int road = AddRoad(0, 0, 100);
    Start();
    player->transform()->SetPosition({0, 0, 55});
    int id = PlaceCar(road, 0, 0.5f);
    HornWatch watch;
    std::vector<int> frames;
    for (int f = 0; f < 60 * 30; ++f) {
        RunFrames(1);
        int before = watch.count;
        watch.See(*Entry(road, 0, id));
        if (watch.count != before) frames.push_back(f);
    }
    // Thirty seconds at the longest pause of five give 6 soundings; at the shortest pause of one
    // they give 30 plus the one at the start, hence 31 below.
    ASSERT_GE(frames.size(), 6u);
    EXPECT_LE(frames.size(), 31u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        int gap = frames[i] - frames[i - 1];
        EXPECT_GE(gap, 60);
        EXPECT_LE(gap, 5 * 60 + 2);
    }
}

TEST_F(TrafficDrivingTest, PlayerBesideTheLaneBlocksWithinTheLaneWidth) {
    int road = AddRoad(0, 0, 100);
    int far = AddRoad(3000, 3000, 100);
    Start();
    PlaceCar(far, 0, 0.5f);
    Lane& lane = LaneAt(road, 0);
    struct Case {
        Vector3 p;
        BlockageType expected;
    };
    // The car's place 0.5 is z = 50. A player there or at 55 blocks, at 49 or 61 does not; 1.5
    // units sideways still counts as on the lane and 2.5 does not.
    for (Case c : {Case{{1.5f, 0, 55}, BlockageType::Player}, Case{{-1.5f, 0, 55}, BlockageType::Player},
                   Case{{2.5f, 0, 55}, BlockageType::None}, Case{{-2.5f, 0, 55}, BlockageType::None},
                   Case{{0, 0, 49}, BlockageType::None}, Case{{0, 0, 61}, BlockageType::None},
                   Case{{0, 0, 50}, BlockageType::Player}}) {
        player->transform()->SetPosition(c.p);
        // The player is moved without running a frame, so the monitored positions have to be
        // refreshed by hand before the check.
        tm->RefreshMonitored();
        EXPECT_EQ(tm->IsVehicleInProgress(lane, 0.5f, 0, 1.0f), c.expected) << c.p.x << "," << c.p.z;
        // Levels above 0 do not look for the player.
        EXPECT_EQ(tm->IsVehicleInProgress(lane, 0.5f, 1, 1.0f), BlockageType::None);
    }
}

TEST_F(TrafficDrivingTest, CarWaitsAtTheLaneEndUntilEveryJointLaneIsFree) {
    int from = AddRoad(0, 0, 100);
    int a = AddRoad(0, 100, 100);
    int b = AddRoad(20, 100, 100);
    Link(from, 0, a, 0);
    Link(from, 0, b, 0);
    Start();
    // The car may go on to either lane, so a blocker near the start of b holds it although a is
    // empty.
    int blocker = PlaceCar(b, 0, 0.05f, 0.0f);
    int waiting = PlaceCar(from, 0, 0.999f);
    RunFrames(2);
    ASSERT_NE(Entry(from, 0, waiting), nullptr);
    EXPECT_EQ(Entry(from, 0, waiting)->VehicleSpeed, 0.0f);
    EXPECT_EQ(Entry(from, 0, waiting)->VehicleProgress, 1.0f);
    // Once the blocker has pulled away the car takes one of the two lanes from its start.
    RunFrames(180);
    EXPECT_GT(Entry(b, 0, blocker)->VehicleProgress, 0.2f);
    EXPECT_EQ(Entry(from, 0, waiting), nullptr);
    // Either lane is a valid outcome, so both are searched. Progress under 0.9 shows that the car
    // began near the lane's start and did not bring its old 1.0 along.
    AIVehicleLaneData* moved = Entry(a, 0, waiting) ? Entry(a, 0, waiting) : Entry(b, 0, waiting);
    ASSERT_NE(moved, nullptr);
    EXPECT_LT(moved->VehicleProgress, 0.9f);
    EXPECT_EQ(LaneAt(from, 0).TotalActiveAIVehicles, 0);
}

TEST_F(TrafficDrivingTest, DeadEndHoldsTheCarAtTheEnd) {
    int road = AddRoad(0, 0, 100);
    Start();
    int id = PlaceCar(road, 0, 0.95f);
    // At 0.0025 a frame the last 0.05 takes about 20 frames, so for most of the 600 the car has
    // nowhere to go. It stays in the lane list instead of being removed.
    RunFrames(600);
    ASSERT_NE(Entry(road, 0, id), nullptr);
    EXPECT_EQ(Entry(road, 0, id)->VehicleProgress, 1.0f);
    EXPECT_EQ(Entry(road, 0, id)->VehicleSpeed, 0.0f);
}

TEST_F(TrafficDrivingTest, ClosedRoadRefusesArrivalsButNotLaneChanges) {
    int from = AddRoad(0, 0, 100);
    int closed = AddRoad(0, 100, 100, 2);
    Link(from, 0, closed, 0);
    Start();
    tm->CloseRoad(closed);
    int id = PlaceCar(from, 0, 0.999f);
    RunFrames(120);
    ASSERT_NE(Entry(from, 0, id), nullptr);
    EXPECT_EQ(Entry(from, 0, id)->VehicleSpeed, 0.0f);
    AIVehicleLaneData probe(id, 0.5f, 1.0f);
    // Level 3 leaves the player out of the check, so the two answers below differ by the last
    // argument alone: true for an arrival from another road, false for a lane change within the
    // road.
    probe.CalculationMode = 3;
    EXPECT_FALSE(tm->CanJoinLane(LaneAt(closed, 1), probe, 0.1f, true));
    EXPECT_TRUE(tm->CanJoinLane(LaneAt(closed, 1), probe, 0.1f, false));
    tm->SetActiveMap(0);
    RunFrames(120);
    EXPECT_EQ(Entry(from, 0, id), nullptr);
}

TEST_F(TrafficDrivingTest, IntersectionWaitFlagsDecideWhoMayEnter) {
    int junction = AddRoad(0, 0, 30, 3, 0);
    Start();
    Lane& waitLane = LaneAt(junction, 0);
    Lane& plain = LaneAt(junction, 1);
    Lane& free = LaneAt(junction, 2);
    // The three lanes take one role each: lane 0 waits until the junction is clear, lane 2 is
    // ignored by those that wait, and lane 1 has neither flag.
    waitLane.WaitForClearIntersection = true;
    free.DontWaitForThisLane = true;
    AIVehicleLaneData probe(0, 1.0f, 1.0f);
    EXPECT_TRUE(tm->CanJoinLane(waitLane, probe, 0.3f, true));
    PlaceCar(junction, 2, 0.5f);  // on the lane nobody waits for
    EXPECT_TRUE(tm->CanJoinLane(waitLane, probe, 0.3f, true));
    EXPECT_TRUE(tm->CanJoinLane(plain, probe, 0.3f, true));
    int onPlain = PlaceCar(junction, 1, 0.5f);
    EXPECT_FALSE(tm->CanJoinLane(waitLane, probe, 0.3f, true));
    // Lane 1 is emptied so that the refusal below comes from the car on lane 0 and not from one on
    // the lane being joined.
    LaneAt(junction, 1).ActiveAIVehicles.clear();
    (void)onPlain;
    PlaceCar(junction, 0, 0.5f);
    EXPECT_FALSE(tm->CanJoinLane(plain, probe, 0.3f, true));
    // The flag on lane 2 works both ways: the others do not wait for its cars, and a car joining
    // it does not wait for the one on lane 0.
    EXPECT_TRUE(tm->CanJoinLane(free, probe, 0.3f, true));
}

TEST_F(TrafficDrivingTest, NeverRaycastFollowsTheCurveHeightWithoutRays) {
    Road road;
    Lane lane;
    lane.Bezier = MakeLane(*scene, {0, 0, 0}, {0, 10, 100}, {{0, 8, 30}, {0, -4, 70}});
    road.Lanes.push_back(std::move(lane));
    road.LaneCount = 1;
    Map().RoadData.push_back(std::move(road));
    Map().RoadCount = 1;
    tm->NeverRaycast = true;
    Start();
    player->transform()->SetPosition({10, 0, 40});  // beside the lane: near, but not in the way
    int id = PlaceCar(0, 0, 0.3f);
    for (int f = 0; f < 30; ++f) {
        RunFrames(1);
        EXPECT_EQ(tm->RaycastsThisFrame, 0);
        const AIVehicleLaneData& e = *Entry(0, 0, id);
        EXPECT_EQ(e.CalculationMode, 0);
    }
    const AIVehicleLaneData& e = *Entry(0, 0, id);
    // The car's target is set before its progress moves on in the same frame. One step, speed /
    // length * frame time * 15, is taken off again to get the place the target was worked out
    // from.
    float before = e.VehicleProgress - e.VehicleSpeed / LaneAt(0, 0).Bezier->GetLength(10) *
                                           static_cast<float>(frameSeconds) * 15.0f;
    EXPECT_NEAR(Car(id).LastTargetPosition.y, LaneAt(0, 0).Bezier->GetPosition(before, true).y, 1e-4f);
    tm->NeverRaycast = false;
    int rays = 0;
    for (int f = 0; f < 3; ++f) {
        RunFrames(1);
        rays += tm->RaycastsThisFrame;
    }
    EXPECT_GT(rays, 0);
}

TEST_F(TrafficDrivingTest, DetailBandsMeetAtTheirEdges) {
    Start();
    // The argument is a squared distance, and an edge value belongs to the farther level: 20000
    // (about 141 units) is level 3, 19999 is level 2.
    EXPECT_EQ(tm->DetailLevelFor(20000.0f), 3);
    EXPECT_EQ(tm->DetailLevelFor(19999.0f), 2);
    EXPECT_EQ(tm->DetailLevelFor(10000.0f), 2);
    EXPECT_EQ(tm->DetailLevelFor(9999.0f), 1);
    EXPECT_EQ(tm->DetailLevelFor(1000.0f), 1);
    EXPECT_EQ(tm->DetailLevelFor(999.0f), 0);
    // The lowest tier parks cars sooner, from 6660 on, which is about 82 units instead of 141.
    tm->CachedGraphicsTier = 0;
    EXPECT_EQ(tm->DetailLevelFor(6660.0f), 3);
    EXPECT_EQ(tm->DetailLevelFor(6659.0f), 2);
}

TEST_F(TrafficDrivingTest, LevelOfDetailParksFarCarsAndBringsNearOnesBack) {
    Road road;
    Lane lane;
    lane.Bezier = MakeLane(*scene, {100, 100, 0}, {100, 100, 400});
    road.Lanes.push_back(std::move(lane));
    Lane second;
    second.Bezier = MakeLane(*scene, {100, 99, 0}, {100, 99, 400});
    road.Lanes.push_back(std::move(second));
    road.LaneCount = 2;
    Map().RoadData.push_back(std::move(road));
    Map().RoadCount = 1;
    Start();
    player->transform()->SetPosition({0, 0, 0});
    int atEdge = PlaceCar(0, 0, 0.0f, 0.0f);  // D² = 20000 exactly
    int inside = PlaceCar(0, 1, 0.0f, 0.0f);  // D² = 19801
    tm->NeverRaycast = true;
    RunFrames(1);
    EXPECT_EQ(Entry(0, 0, atEdge)->CalculationMode, 3);
    EXPECT_EQ(Entry(0, 1, inside)->CalculationMode, 2);
    EXPECT_TRUE(Car(atEdge).VehicleObj->transform()->position() == tm->DespawnCarPosition);
    EXPECT_FALSE(Car(atEdge).VehicleBody->detectCollisions);
    EXPECT_TRUE(Car(atEdge).VehicleBody->isKinematic);
    // The physics step puts the level-2 car onto its lane in one move.
    RunFrames(2);
    Vector3 p = Car(inside).VehicleObj->transform()->position();
    EXPECT_NEAR(p.y, 99.0f, 0.01f);
    EXPECT_FALSE(Car(inside).VehicleBody->detectCollisions);
    // Near the player: level 0 with collisions on.
    player->transform()->SetPosition({100, 99, 10});
    RunFrames(15);
    EXPECT_EQ(Entry(0, 1, inside)->CalculationMode, 0);
    EXPECT_TRUE(Car(inside).VehicleBody->detectCollisions);
    // Level 0 turns collisions on but leaves the body kinematic, so the manager still places the
    // car and physics does not push it.
    EXPECT_TRUE(Car(inside).VehicleBody->isKinematic);
}

TEST_F(TrafficDrivingTest, SirenMakesCarsMoveLeftOrSlowDownWithoutHonking) {
    GameObject* rosterObj = scene->CreateGameObject("Vehicles");
    auto* roster = rosterObj->AddComponent<VehicleManager>();
    VehicleData police;
    police.StingerSiren = rosterObj->AddComponent<engine::AudioSource>();
    police.ActiveSirenType = SirenTypes::Stinger;
    roster->Vehicles.push_back(police);
    int road = AddRoad(0, 0, 200, 2);
    Start();
    tm->NeverRaycast = true;
    int right = PlaceCar(road, 1, 0.5f);
    int left = PlaceCar(road, 0, 0.25f);
    // The police car sits close behind... ahead of both, within their windows.
    player->transform()->SetPosition({4, 0, 105});
    RunFrames(1);
    // The entry changes lanes at once while the car itself is still 4 units to the side;
    // LaneChangePositionOffset carries that difference and is worked off over the next frames.
    ASSERT_EQ(Entry(road, 1, right), nullptr);
    ASSERT_NE(Entry(road, 0, right), nullptr);
    EXPECT_TRUE(Car(right).IsChangingLane);
    EXPECT_NEAR(Car(right).LaneChangePositionOffset.x, 4.0f, 1e-3f);
    // The offset shrinks by 2.5 units a second until it is within 0.1.
    RunFrames(120);
    EXPECT_FALSE(Car(right).IsChangingLane);
    EXPECT_LT(Entry(road, 0, right)->TimeUntilHornCanBeUsedAgain, 0.0f);

    // On lane 0 a car slows by dt a frame while the siren is in its window.
    player->transform()->SetPosition({0, 0, 59});
    AIVehicleLaneData& slow = *Entry(road, 0, left);
    // The car starts from known values: z = 50, 9 units short of the player. Twenty frames take it
    // at most 5 units on, so the player stays ahead of it.
    slow.VehicleProgress = 0.25f;
    slow.VehicleSpeed = 1.0f;
    slow.CalculationMode = 0;
    RunFrames(20);
    // Twenty frames of 1/60 second bring 1.0 down to about 0.667, whereas a car blocked in the
    // usual way stands at 0 after a single frame.
    EXPECT_NEAR(Entry(road, 0, left)->VehicleSpeed, 1.0f - 20.0f * static_cast<float>(frameSeconds), 1e-3f);
    EXPECT_EQ(Entry(road, 0, left)->LastBlockageReason, BlockageType::PlayerSiren);
    EXPECT_LT(Entry(road, 0, left)->TimeUntilHornCanBeUsedAgain, 0.0f);

    // Siren off: the player blocks as usual and gets honked at.
    roster->Vehicles[0].ActiveSirenType = SirenTypes::None;
    RunFrames(2);
    EXPECT_EQ(Entry(road, 0, left)->LastBlockageReason, BlockageType::Player);
    EXPECT_GT(Entry(road, 0, left)->TimeUntilHornCanBeUsedAgain, 0.0f);
}

TEST_F(TrafficDrivingTest, HitCarReturnsToItsLaneWhenThePlayerIsFarAway) {
    int road = AddRoad(0, 0, 200);
    Start();
    tm->NeverRaycast = true;
    player->transform()->SetPosition({0, 0, 90});
    int id = PlaceCar(road, 0, 0.5f, 0.0f);
    RunFrames(1);
    CarData& car = Car(id);
    // The test sets by hand the state of a car that was hit: off the road, hazard lights on, body
    // left to physics. Once the player is far away, all three have to be undone.
    car.IsOnRoad = false;
    car.CarHandler->SetHazardLights(true);
    engine::Rigidbody* body = car.VehicleBody.get();
    body->isKinematic = false;
    float progress = Entry(road, 0, id)->VehicleProgress;
    RunFrames(60);
    EXPECT_EQ(Entry(road, 0, id)->VehicleProgress, progress);  // hit cars do not advance
    player->transform()->SetPosition({3000, 0, 3000});
    RunFrames(60 * 6);
    EXPECT_TRUE(car.IsOnRoad);
    EXPECT_FALSE(car.CarHandler->IsHazardLightsEnabled);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(Entry(road, 0, id)->CalculationMode, 3);
}

TEST_F(TrafficDrivingTest, CarsOnALaneWhoseCurveIsGoneWaitInsteadOfReadingIt) {
    int nearRoad = AddRoad(0, 0, 200);
    int farRoad = AddRoad(1000, 0, 2000);
    Start();
    player->transform()->SetPosition({0, 0, 90});
    int nearCar = PlaceCar(nearRoad, 0, 0.5f);
    int farCar = PlaceCar(farRoad, 0, 0.5f);
    RunFrames(2);
    ASSERT_LT(Entry(nearRoad, 0, nearCar)->CalculationMode, 3);
    ASSERT_EQ(Entry(farRoad, 0, farCar)->CalculationMode, 3);
    // DestroyImmediate removes the curve objects at once, so the very next frame already meets
    // lanes without them, one with a driven car and one with a parked car.
    for (int road : {nearRoad, farRoad})
        engine::Object::DestroyImmediate(LaneAt(road, 0).Bezier->gameObject());
    float nearProgress = Entry(nearRoad, 0, nearCar)->VehicleProgress;
    float farProgress = Entry(farRoad, 0, farCar)->VehicleProgress;
    RunFrames(10);
    // The near car needs its place on the curve every frame; the parked one moves on paper until it does.
    EXPECT_EQ(Entry(nearRoad, 0, nearCar)->VehicleProgress, nearProgress);
    EXPECT_GT(Entry(farRoad, 0, farCar)->VehicleProgress, farProgress);
    // Made active again, the map logs both lanes and drives neither.
    tm->SetActiveMap(0);
    farProgress = Entry(farRoad, 0, farCar)->VehicleProgress;
    RunFrames(10);
    EXPECT_EQ(Entry(farRoad, 0, farCar)->VehicleProgress, farProgress);
}
