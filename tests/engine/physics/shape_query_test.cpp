/*
 * Checks sphere casts and the sphere and box overlap queries against small scenes whose distances
 * can be worked out by hand. Tests place blocks, call Start and then query, comparing the
 * colliders found by the names of their objects. Layer masks, triggers and colliders that share a
 * body are covered with the same few objects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/sphere_collider.hpp"
#include "physics_test_scene.hpp"

namespace physics_test {
namespace {

class ShapeQueryTest : public PhysicsScene {
protected:
    GameObject* Block(const char* name, Vector3 position, Vector3 size, int layer = 0) {
        GameObject* go = scene->CreateGameObject(name);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->size = size;
        go->layer = layer;
        return go;
    }
    // Keeps the order of the query's results, so comparing two lists also fixes their order.
    static std::vector<std::string> Names(const std::vector<Collider*>& list) {
        std::vector<std::string> names;
        for (const Collider* c : list) names.push_back(c->gameObject()->name);
        return names;
    }
};

TEST_F(ShapeQueryTest, ASphereCastStopsWhereTheSphereFirstTouches) {
    Block("Wall", {0, 0, 10}, {10, 10, 1}, 9);
    // It spans x = 0.3 to 0.5, within reach of a sphere of radius 0.5 moving along Z.
    Block("Post", {0.4f, 0, 5}, {0.2f, 0.2f, 0.2f});  // beside the centre line: a ray misses it
    Start();
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Post");
    // The 8 m limit ends the ray before the wall's face at 9.5, so a hit could come only from the
    // post.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 8.0f));

    // The direction has length 2, yet the distance below is in metres, so it must be normalised.
    // Starting at y = 3 clears the post.
    ASSERT_TRUE(Physics::SphereCast({0, 3, 0}, 0.5f, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Wall");
    // The face is at 10 - 0.5 = 9.5, and the centre stops one radius short, at 9.0.
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f) << "the sphere's centre travelled to one radius off the face";
    EXPECT_NEAR(hit.point.z, 9.5f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::SphereCast({0, 3, 0}, 0.5f, {0, 0, 1}, hit, 5.0f)) << "too short";
    EXPECT_FALSE(Physics::SphereCast({0, 3, 0}, 0.5f, {0, 0, 1}, hit, 50.0f, ~(1 << 9))) << "wall masked out";
    EXPECT_FALSE(Physics::SphereCast({0, 3, 10}, 0.5f, {0, 0, 1}, hit))
        << "a sphere starting inside skips it";
}

TEST_F(ShapeQueryTest, OverlapsFindEachTouchingColliderOnceByMaskAndTriggerChoice) {
    Block("Near", {1, 0, 0}, {1, 1, 1});
    Block("Far", {5, 0, 0}, {1, 1, 1});
    Block("Masked", {-1, 0, 0}, {1, 1, 1}, 9);
    GameObject* zone = Block("Zone", {0, 1, 0}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    // A body of two colliders: each collider is its own result.
    GameObject* car = scene->CreateGameObject("Car");
    // The car's top is at -1.2 + 0.25 = -0.95, just inside the unit sphere queried below, while
    // its roof at z = 3 stays outside.
    car->transform()->SetPosition({0, -1.2f, 0});
    car->AddComponent<BoxCollider>()->size = {1, 0.5f, 1};
    GameObject* roof = scene->CreateGameObject("Roof", car->transform());
    roof->transform()->SetLocalPosition({0, 0, 3});
    roof->AddComponent<SphereCollider>()->radius = 0.5f;
    car->AddComponent<Rigidbody>()->isKinematic = true;
    Start();
    Steps(1);

    // The order is that in which the objects were created, without those out of reach.
    std::vector<std::string> expected{"Near", "Masked", "Zone", "Car"};
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), expected);
    expected = {"Near", "Car"};
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, ~(1 << 9), QueryTriggerInteraction::Ignore)),
              expected);
    std::vector<Collider*> reused;
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, -1.2f, 3}, 0.1f, reused), 1);
    EXPECT_EQ(Names(reused), std::vector<std::string>{"Roof"});
    EXPECT_TRUE(Physics::CheckSphere({5, 0, 0}, 0.1f));
    // This sphere reaches from x = 2.5 to 3.5, between Near's end at 1.5 and Far's start at 4.5.
    EXPECT_FALSE(Physics::CheckSphere({3, 0, 0}, 0.5f));

    // A long thin box reaches "Far" only when turned along X.
    Vector3 half{0.1f, 0.1f, 3.0f};
    EXPECT_TRUE(Physics::OverlapBox({3, 0, 0}, half).empty());
    // Turned, the box runs from x = 0 to 6 and is 0.2 m high, so it meets both blocks but passes
    // under Zone, which starts at y = 0.5.
    EXPECT_EQ(Names(Physics::OverlapBox({3, 0, 0}, half, Quaternion::Euler(0, 90, 0))),
              (std::vector<std::string>{"Near", "Far"}));
}

}  // namespace
}  // namespace physics_test
