// Convex bodies on triangles much larger than themselves: a terrain cell is
// 8.8 m, the motorbike's frame box 1.5 m, and an airborne or crashed motorbike
// is pushed down at more than four times gravity.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collision_mesh.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "tests/engine/physics/physics_test_scene.hpp"

namespace physics_test {
namespace {

constexpr float kTile = 281.0f;
constexpr int kSamples = 33;  // the game's tiles: a sample every 8.8 m

class LargeTriangleTest : public PhysicsScene {
protected:
    // Flat ground at y = 0 made of 8.8 m cells, as a height field or as a triangle mesh.
    void FlatGround(bool heightField) {
        if (heightField) {
            GameObject* go = scene->CreateGameObject("Terrain");
            go->transform()->SetPosition({-kTile * 0.5f, 0, -kTile * 0.5f});
            auto* terrain = go->AddComponent<TerrainCollider>();
            terrain->resolution = kSamples;
            terrain->size = {kTile, 200, kTile};
            terrain->heights.assign(kSamples * kSamples, 0.0f);
            return;
        }
        auto mesh = std::make_shared<CollisionMesh>();
        const int cells = kSamples - 1;
        const float cell = kTile / cells;
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i)
                mesh->vertices.push_back({-kTile * 0.5f + cell * i, 0, -kTile * 0.5f + cell * j});
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                int a = j * (cells + 1) + i, b = a + cells + 1;
                mesh->indices.insert(mesh->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        }
        scene->CreateGameObject("Ground Mesh")->AddComponent<MeshCollider>()->sharedMesh = mesh;
    }
};

TEST_F(LargeTriangleTest, AHeavilyLoadedBoxStaysOnTheGround) {
    struct Case {
        bool heightField;
        float speed;  // sliding along the ground, m/s
    };
    for (Case c : {Case{true, 0.0f}, Case{true, 3.0f}, Case{true, 15.0f}, Case{false, 0.0f},
                   Case{false, 3.0f}, Case{false, 15.0f}}) {
        TearDown();
        SetUp();
        UseStep(0.0175f);
        Physics::SetGravity({0, -43.0f, 0});
        FlatGround(c.heightField);
        // The crashed motorbike: its frame box lying on its side, centre of mass raised.
        GameObject* go = scene->CreateGameObject("Frame");
        go->transform()->SetPosition({1.3f, 0.3f, -20});
        go->transform()->SetRotation(Quaternion::Euler(0, 0, 80));
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {0.4f, 0.45f, 1.5f};
        box->center = {0, 0.1f, 0};
        auto* body = go->AddComponent<Rigidbody>();
        body->mass = 600;
        body->centerOfMass = {0, 0.2f, 0};
        body->angularDrag = 1.0f;
        Start();
        body->SetVelocity({0.3f, -1, c.speed});
        float lowest = body->position().y;
        for (int i = 0; i < StepsFor(5.0f); ++i) {
            Steps(1);
            lowest = std::min(lowest, body->position().y);
        }
        const char* ground = c.heightField ? "height field" : "mesh";
        // At rest on its side the object's origin stands 0.2 m up; a box ground lets it dip 4 cm.
        EXPECT_GT(lowest, 0.12f) << ground << " at " << c.speed << " m/s";
        EXPECT_NEAR(body->position().y, 0.2f, 0.01f) << ground << " at " << c.speed << " m/s";
    }
}

}  // namespace
}  // namespace physics_test
