// Traffic with the real physics world: ground rays and a collision with the player.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "traffic_test_support.hpp"

using namespace traffic_test;

namespace {

// Adds a ground slab to the traffic scene, so the manager's downward rays have a surface of known
// height to hit.
class TrafficPhysicsTest : public TrafficFixture {
protected:
    // The slab is one unit thick and centred half a unit below height, so its top face lies at
    // height: 1.5 puts the centre at 1.0 and the top at 1.5. It reaches from z -20 to 220, past
    // both ends of a 200-unit road starting at 0.
    void Ground(float height, int layer) {
        GameObject* g = scene->CreateGameObject("Ground");
        g->layer = layer;
        g->transform()->SetPosition({0, height - 0.5f, 100});
        g->AddComponent<engine::BoxCollider>()->size = {40, 1, 240};
    }
    static constexpr int kRoadLayer = 10;
};

}  // namespace

TEST_F(TrafficPhysicsTest, GroundRaysLiftCarsOntoTheRoadWithinTheBudget) {
    int road = AddRoad(0, 0, 200);
    // The mask takes a bit and GameObject::layer takes the index, hence the shift here and the
    // bare number in the next call.
    tm->RoadLayer = engine::LayerMask(1 << kRoadLayer);
    Ground(1.5f, kRoadLayer);
    Start();
    player->transform()->SetPosition({10, 0, 100});
    int near = PlaceCar(road, 0, 0.5f);
    int other = PlaceCar(road, 0, 0.3f);
    RunFrames(30);
    EXPECT_NEAR(Car(near).LastTargetPosition.y, 1.5f, 1e-3f);
    EXPECT_NEAR(Car(near).RaycastYPoint, 1.5f, 1e-3f);
    EXPECT_LT(Vector3::Angle(Car(near).RaycastUpVector, Vector3::up()), 0.1f);
    EXPECT_NEAR(Car(near).VehicleObj->transform()->position().y, 1.5f, 0.05f);
    EXPECT_LE(tm->RaycastsThisFrame, 2 * tm->MaxRaycastsPerFrame + 2);
    // The other car starts at z 60, about 41 units from the player, and is expected in mode 1
    // while the near one follows the ground.
    EXPECT_EQ(Entry(road, 0, other)->CalculationMode, 1);

    // A road layer that is not the ground's: rays miss and the last height stays.
    tm->RoadLayer = engine::LayerMask(1 << 11);
    RunFrames(30);
    EXPECT_NEAR(Car(near).LastTargetPosition.y, 1.5f, 1e-3f);
    EXPECT_GT(Car(near).TimeSinceLastValidRaycast, 0.0f);
}

TEST_F(TrafficPhysicsTest, APlayerBodyDrivingIntoACarKnocksItOffItsLane) {
    int road = AddRoad(0, 0, 200);
    tm->TrafficActionWhenHit = ActionWhenHit::StopBecomePhysical;
    Start();
    tm->NeverRaycast = true;
    GameObject* rosterObj = scene->CreateGameObject("Vehicles");
    auto* roster = rosterObj->AddComponent<VehicleManager>();
    auto* playerBody = player->AddComponent<engine::Rigidbody>();
    // This test has no ground slab, so with gravity the body would drop below the car before
    // reaching it.
    playerBody->useGravity = false;
    player->AddComponent<engine::BoxCollider>()->size = {2, 1.5f, 4};
    VehicleData bike;
    bike.SelfBody = playerBody;
    roster->Vehicles.push_back(bike);
    int id = PlaceCar(road, 0, 0.5f, 0.0f);
    Car(id).VehicleObj->AddComponent<engine::BoxCollider>()->size = {2, 1.5f, 4};
    // Beside the lane, then across it at 20 m/s.
    player->transform()->SetPosition({-8, 0.75f, 100});
    RunFrames(10);
    // The crash is only meaningful for a car in mode 0, so the test stops here if the car has not
    // reached it.
    ASSERT_EQ(Entry(road, 0, id)->CalculationMode, 0);
    EXPECT_TRUE(Car(id).VehicleBody->detectCollisions);
    playerBody->SetVelocity({20, 0, 0});
    // The boxes' facing sides start 6 units apart (from x -7 to x -1), about 0.3 s at 20 m/s.
    // Sixty frames is only the limit; the loop ends on the frame the car leaves the road.
    for (int f = 0; f < 60 && Car(id).IsOnRoad; ++f) RunFrames(1);
    EXPECT_FALSE(Car(id).IsOnRoad);
    EXPECT_TRUE(Car(id).CarHandler->IsHazardLightsEnabled);
    EXPECT_FALSE(Car(id).VehicleBody->isKinematic);
    // The player keeps its speed.
    EXPECT_NEAR(playerBody->velocity().x, 20.0f, 1.0f);
}
