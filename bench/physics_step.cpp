// One physics step of the traffic scene (200 kinematic cars moved each step,
// one dynamic vehicle on two wheel colliders, a 4.5 km height-field tile and
// a triangle-mesh road) and single ray casts, through the engine's physics
// and on bare Bullet in the same run.
#include <benchmark/benchmark.h>

#include "bench/baseline/bullet_baseline.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/layer_mask.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/physics/wheel_collider.hpp"

namespace {

using namespace engine;

constexpr float Step = 0.0175f;
constexpr int Cars = 200;
// Used as a bit number in the ray masks: 1 << 8 selects the road alone, and its complement selects
// every other layer.
constexpr int RoadLayer = 8;
constexpr float RoadHeight = 100.0f;
const Vector3 CarSize{2.0f, 1.5f, 4.5f};

// Builds one height field for both physics sides. The 513 samples a side span 512 cells, so 4500 m
// gives about 8.8 m a cell, and the corner at minus half the size centres the tile on the origin.
// Heights are stored row by row, with i running fastest, and their values stay between 0.3 and
// 0.7.
BulletBaseline::Terrain MakeTerrain() {
    BulletBaseline::Terrain t;
    t.resolution = 513;
    t.size = {4500, 200, 4500};
    t.corner = {-2250, 0, -2250};
    t.heights.resize(std::size_t(t.resolution) * t.resolution);
    for (int j = 0; j < t.resolution; ++j) {
        for (int i = 0; i < t.resolution; ++i) {
            t.heights[std::size_t(j) * t.resolution + i] =
                0.5f + 0.2f * std::sin(i * 0.05f) * std::cos(j * 0.04f);
        }
    }
    return t;
}

// A 10 m wide, 2 km long strip of 2.5 m quads along +Z.
BulletBaseline::Road MakeRoad() {
    BulletBaseline::Road r;
    r.position = {0, RoadHeight, 0};
    // Each loop runs one past its quad count because n quads need n + 1 vertices: 5 x 801 = 4005
    // vertices for 3200 quads, or 6400 triangles.
    const int across = 4, along = 800;
    for (int j = 0; j <= along; ++j) {
        for (int i = 0; i <= across; ++i)
            r.mesh.vertices.push_back({-5.0f + 2.5f * i, 0, -1000.0f + 2.5f * j});
    }
    for (int j = 0; j < along; ++j) {
        for (int i = 0; i < across; ++i) {
            // a and b are the same column in neighbouring rows. The first quad has a = 0 and b =
            // 5, giving the triangles 0, 5, 6 and 0, 6, 1.
            int a = j * (across + 1) + i, b = a + across + 1;
            r.mesh.indices.insert(r.mesh.indices.end(),
                                  {a, b, b + 1, a, b + 1, a + 1});  // clockwise from above
        }
    }
    return r;
}

// Twenty columns 20 m apart and ten rows 90 m apart. Car 27 is in column 7 of row 1, so it starts
// at x = 240, z = -810. At x from 100 to 480 the cars stay clear of the road, which ends at x = 5.
Vector3 CarStart(int i) {
    return {100.0f + 20.0f * (i % 20), 150.0f, -900.0f + 90.0f * (i / 20)};
}

// Back and forth along Z at 28 m/s, turning every 200 steps.
Vector3 CarAt(int i, long long step) {
    // A triangle wave of 0.5 m a step: step 200 gives 100 m, step 250 gives 75 m and step 400 is
    // back at 0, so the motion has no jump where the phase wraps. All cars share the phase, which
    // keeps their spacing constant.
    long long phase = step % 400;
    float travel = float(phase < 200 ? phase : 400 - phase) * 0.5f;
    return CarStart(i) + Vector3{0, 0, travel};
}

// Wheel positions relative to the vehicle's body, shared by both scenes so that the two vehicles
// match.
const std::vector<Vector3> WheelPoints{{0, -0.3f, 0.7f}, {0, -0.3f, -0.7f}};

// Builds the scene through the engine's components. Everything is added before Awaken, and the
// world is fetched and stepped only after that.
struct EngineScene {
    Scene scene{"Bench"};
    std::vector<Rigidbody*> cars;
    Rigidbody* vehicle = nullptr;
    PhysicsWorld* world = nullptr;

    EngineScene() {
        auto terrainData = MakeTerrain();
        GameObject* terrain = scene.CreateGameObject("Terrain");
        terrain->transform()->SetPosition(terrainData.corner);
        auto* tc = terrain->AddComponent<TerrainCollider>();
        tc->resolution = terrainData.resolution;
        tc->size = terrainData.size;
        tc->heights = terrainData.heights;

        auto roadData = MakeRoad();
        GameObject* road = scene.CreateGameObject("Road");
        road->layer = RoadLayer;
        road->transform()->SetPosition(roadData.position);
        road->AddComponent<MeshCollider>()->sharedMesh = std::make_shared<CollisionMesh>(roadData.mesh);

        for (int i = 0; i < Cars; ++i) {
            GameObject* car = scene.CreateGameObject("Car");
            car->transform()->SetPosition(CarStart(i));
            car->AddComponent<BoxCollider>()->size = CarSize;
            auto* rb = car->AddComponent<Rigidbody>();
            // The step benchmark places these cars through MovePosition; forces and gravity do not
            // drive them.
            rb->isKinematic = true;
            rb->useGravity = false;
            rb->mass = 1500.0f;
            cars.push_back(rb);
        }

        GameObject* bike = scene.CreateGameObject("Vehicle");
        // The wheel centres start 0.75 - 0.3 = 0.45 m above the road. Less the 0.3 m radius, that
        // leaves a gap of 0.15 m, within the 0.2 m suspension distance.
        bike->transform()->SetPosition({0, RoadHeight + 0.75f, 0});
        bike->AddComponent<BoxCollider>()->size = {0.5f, 0.8f, 2.0f};
        vehicle = bike->AddComponent<Rigidbody>();
        vehicle->mass = 200.0f;
        for (Vector3 p : WheelPoints) {
            GameObject* w = scene.CreateGameObject("Wheel", bike->transform());
            w->transform()->SetLocalPosition(p);
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->radius = 0.3f;
            wheel->suspensionDistance = 0.2f;
        }
        scene.Awaken();
        Scene::SetActive(&scene);
        world = &PhysicsWorld::Of(scene);
        // 100 steps are 1.75 s of simulated time, spent before timing starts so that the vehicle's
        // first drop is not measured.
        for (int i = 0; i < 100; ++i) world->FixedStep(Step);  // settle
    }
    // The destructor body runs before the members are destroyed, so the active scene is cleared
    // while the scene still exists.
    ~EngineScene() { Scene::SetActive(nullptr); }
};

// The Bullet counterpart, built from the same terrain, road, car and wheel data and given the same
// 100 settling steps. Cars are added in index order, and BM_BulletStep moves them by that same
// index.
struct BareScene {
    BulletBaseline bullet{MakeTerrain(), MakeRoad()};
    BareScene() {
        for (int i = 0; i < Cars; ++i) bullet.AddKinematicBox(CarStart(i), CarSize);
        bullet.AddVehicle({0, RoadHeight + 0.75f, 0}, {0.5f, 0.8f, 2.0f}, 200.0f, WheelPoints, 1.0f);
        for (int i = 0; i < 100; ++i) bullet.Step(Step);
    }
};

// Ray origins spread over the tile; the same sequence for both sides.
Vector3 RayOrigin(long long k) {
    // Both coordinates stay between -2000 and 1999, inside the tile's 2250 m half width. For k =
    // 1, 7919 % 4000 = 3919 gives x = 1919, and 104729 % 4000 = 729 gives z = -1271.
    float x = float((k * 7919) % 4000) - 2000.0f;
    float z = float((k * 104729) % 4000) - 2000.0f;
    return {x, 500.0f, z};
}
Vector3 RoadRayOrigin(long long k) {
    // x runs from -4.5 to 3.5 and z from -950 to 949, so each origin lies over the 10 m by 2 km
    // strip, 10 m above it.
    return {float(k % 9) - 4.5f, RoadHeight + 10.0f, float((k * 37) % 1900) - 950.0f};
}

void BM_EngineStep(benchmark::State& state) {
    EngineScene s;
    long long step = 0;
    for (auto _ : state) {
        // Counting up before the move makes the first target 0.5 m from the start instead of the
        // start itself.
        ++step;
        for (int i = 0; i < Cars; ++i) s.cars[std::size_t(i)]->MovePosition(CarAt(i, step));
        s.world->FixedStep(Step);
    }
    benchmark::DoNotOptimize(s.vehicle->position());
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

void BM_BulletStep(benchmark::State& state) {
    BareScene s;
    long long step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < Cars; ++i) s.bullet.MoveKinematic(i, CarAt(i, step));
        s.bullet.Step(Step);
    }
    benchmark::DoNotOptimize(s.bullet.VehiclePosition());
}
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond);

void BM_EngineRayTerrain(benchmark::State& state) {
    EngineScene s;
    long long k = 0;
    RaycastHit hit;
    int hits = 0;
    // Adds one for each ray that returns true; the mask leaves the road out.
    for (auto _ : state)
        hits += Physics::Raycast(RayOrigin(++k), Vector3::down(), hit, 1000.0f, ~(1 << RoadLayer));
    // k equals the number of rays cast, so this is the share that hit. Compare it with the other
    // side's before comparing times, as a miss may cost differently.
    state.counters["hit"] = double(hits) / double(k);
}
BENCHMARK(BM_EngineRayTerrain);

void BM_BulletRayTerrain(benchmark::State& state) {
    BareScene s;
    long long k = 0;
    Vector3 p;
    int hits = 0;
    for (auto _ : state) {
        Vector3 o = RayOrigin(++k);
        // This call takes an end point where the engine takes a direction and a length; both
        // describe the segment from y = 500 to y = -500.
        hits += s.bullet.RaycastTerrain(o, o + Vector3{0, -1000, 0}, p);
    }
    state.counters["hit"] = double(hits) / double(k);
}
BENCHMARK(BM_BulletRayTerrain);

void BM_EngineRayRoad(benchmark::State& state) {
    EngineScene s;
    long long k = 0;
    RaycastHit hit;
    int hits = 0;
    // From 10 m above the road, the 30 m ray ends 20 m below it; only the road's layer is tested.
    for (auto _ : state)
        hits += Physics::Raycast(RoadRayOrigin(++k), Vector3::down(), hit, 30.0f, 1 << RoadLayer);
    state.counters["hit"] = double(hits) / double(k);
}
BENCHMARK(BM_EngineRayRoad);

void BM_BulletRayRoad(benchmark::State& state) {
    BareScene s;
    long long k = 0;
    Vector3 p;
    int hits = 0;
    for (auto _ : state) {
        Vector3 o = RoadRayOrigin(++k);
        hits += s.bullet.RaycastRoad(o, o + Vector3{0, -30, 0}, p);
    }
    state.counters["hit"] = double(hits) / double(k);
}
BENCHMARK(BM_BulletRayRoad);

}  // namespace

BENCHMARK_MAIN();
