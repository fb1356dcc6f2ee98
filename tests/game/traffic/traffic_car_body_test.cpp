// The body states a traffic car is put in, read as their names say.
#include <gtest/gtest.h>

#include "game/traffic/traffic_car_body.hpp"
#include "traffic_test_support.hpp"

using namespace traffic_test;
using engine::Rigidbody;

namespace {

class TrafficCarBodyTest : public testing_support::SceneFixture {};

TEST_F(TrafficCarBodyTest, KinematicStatesSayWhetherTheyCollide) {
    auto* body = scene->CreateGameObject("Car")->AddComponent<Rigidbody>();
    scene->Awaken();
    TrafficCarBody::SetPhysical(body);
    body->interpolation = engine::RigidbodyInterpolation::Interpolate;
    TrafficCarBody::SetKinematic(body, TrafficCarBody::Collisions::Off);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->detectCollisions);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(body->interpolation, engine::RigidbodyInterpolation::None);
    TrafficCarBody::SetKinematic(body, TrafficCarBody::Collisions::On);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(body->detectCollisions);
    TrafficCarBody::SetKinematic(nullptr, TrafficCarBody::Collisions::On);  // a car without a body
}

}  // namespace
