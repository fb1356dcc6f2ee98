// Both maps' terrain around the landed road networks: roads always on top,
// no seam where map 0's world wraps, the lake in a hollow, props by the roads.
#include <gtest/gtest.h>

#include "content/traffic/traffic_maps.hpp"
#include "content/traffic/traffic_world.hpp"
#include "content/world/dress_when_shown.hpp"
#include "content/world/lane_clearance.hpp"
#include "content/world/world_content.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/traffic/lane_bezier_handler.hpp"

namespace content {
namespace {

using namespace engine;

// One built world for every test here: generating both maps takes a while.
class WorldContentTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share one world and whatever they change in it.
    // Traffic is added before the world content, which takes it as an argument.
    static void SetUpTestSuite() {
        Time::Reset();
        Debug::ClearCapture();
        scene = std::make_unique<Scene>("World");
        loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(1.0 / 60.0));
        loop->SetScene(scene.get());
        scene->Awaken();
        traffic = TrafficWorld::Add(*scene);
        // Map 0 gets a single spawn point and map 1 none.
        std::vector<Vector3> spawns[2] = {{{-1125.0f, 0.0f, 300.0f}}, {}};
        world = WorldContent::Add(*scene, traffic, spawns, true);
        Show(0);
        // Recorded here because the first test to show map 1 dresses it for good, after which the
        // starting state could no longer be checked.
        countryDressedAtStart = Country().IsDressed();
    }
    static DressWhenShown& Country() { return *world.Scenery[1].Root->GetComponent<DressWhenShown>(); }
    // Both maps lie over the same ground; one at a time is in the world.
    static void Show(int map) {
        // Roads and surroundings have to switch together, or one map's roads would lie on the
        // other map's terrain.
        traffic.ShowMap(map);
        world.ShowMap(map);
        // Generate (the first time), then build the height fields in the physics step.
        for (int i = 0; i < 3; ++i) loop->RunFrame();
    }
    // The loop holds a plain pointer to the scene, so it is dropped first.
    static void TearDownTestSuite() {
        loop.reset();
        scene.reset();
        Time::Reset();
    }
    // Reads the terrain's own height data, not the physics world. A point exactly on the far edge
    // divides to n, one past the last tile, so the clamp puts it on that tile's outer edge: with
    // 16 tiles, 16 becomes 15.
    static float TerrainHeight(const sdk::TerrainArea& area, float x, float z) {
        int n = area.TilesPerSide;
        int c = std::clamp(int((x - area.Corner.x) / area.TileSize()), 0, n - 1);
        int r = std::clamp(int((z - area.Corner.z) / area.TileSize()), 0, n - 1);
        return area.TileAt(c, r)->SampleHeight({x, 0, z});
    }

    static inline std::unique_ptr<Scene> scene;
    static inline std::unique_ptr<EngineLoop> loop;
    static inline TrafficWorld traffic;
    static inline WorldContent world;
    static inline bool countryDressedAtStart = false;
};

// Walks along the lanes of both maps and drops a ray onto each sampled point. Terrain, a prop or a
// roof above the road would be hit first and count as a miss.
TEST_F(WorldContentTest, EveryLaneOfBothMapsIsTheFirstHitFromAbove) {
    ASSERT_EQ(world.Terrain.Areas.size(), 2u);
    EXPECT_FALSE(world.Terrain.Generator->IsGenerating());
    const int road = LayerMask::NameToLayer("Road");
    int rays = 0, misses = 0;
    for (int m = 0; m < 2; ++m) {
        Show(m);
        for (const game::Road& r : traffic.Manager->TrafficData[std::size_t(m)].RoadData) {
            for (const game::Lane& lane : r.Lanes) {
                game::LaneBezierHandler* curve = lane.Bezier.get();
                ASSERT_NE(curve, nullptr);
                // Aims at one sample for about 8 units of lane and takes at least two steps. A
                // lane 100 long gives 12 steps, which is 13 rays because both ends are included.
                int steps = std::max(2, int(curve->GetLength(16) / 8.0f));
                for (int i = 0; i <= steps; ++i) {
                    Vector3 p = curve->GetPosition(float(i) / float(steps), true);
                    RaycastHit hit;
                    ++rays;
                    // Starts 80 above the lane and reaches 120 below it, so a road that is too low
                    // is still found and reported with its height.
                    bool any = Physics::Raycast(p + Vector3(0, 80, 0), Vector3::down(), hit, 200.0f);
                    // The order of the tests matters: the collider is looked at only after a hit
                    // has been confirmed.
                    if (!any || !hit.collider || hit.collider->gameObject()->layer != road) {
                        // All misses are counted, but only the first five are written out, so one
                        // broken road does not flood the log.
                        if (++misses <= 5)
                            ADD_FAILURE()
                                << "at " << p.x << ", " << p.y << ", " << p.z << " the first hit (y "
                                << hit.point.y << ") is "
                                << (any && hit.collider ? hit.collider->name() : std::string("nothing"));
                    }
                }
            }
        }
    }
    // The later tests expect map 0 to be the one in the world.
    Show(0);
    EXPECT_EQ(misses, 0) << "of " << rays << " rays";
    // Guards against a pass without proof: with no roads or hardly any lanes, the miss count would
    // be 0 as well.
    EXPECT_GT(rays, 3000);
}

// Compares opposite edges of map 0 in three ways: the stored heights, the normals used for
// shading, and the ground that physics rays meet.
TEST_F(WorldContentTest, MapZeroWrapsWithoutASeam) {
    const sdk::TerrainArea& area = *world.Terrain.Areas[0];
    ASSERT_TRUE(area.Wrap);
    // Half the side of the wrapping world. The points at -2248 and +2248 are the same place to a
    // vehicle that wraps, so they must match.
    const float h = 2248.0f;
    for (float t = -h; t < h; t += 23.0f) {
        EXPECT_NEAR(TerrainHeight(area, -h, t), TerrainHeight(area, h, t), 0.01f) << "x = +-2248, z " << t;
        EXPECT_NEAR(TerrainHeight(area, t, -h), TerrainHeight(area, t, h), 0.01f) << "z = +-2248, x " << t;
    }
    // Sample indices run from 0 to the resolution minus 1, so last is the row or column of samples
    // on a tile's far edge.
    const int n = area.TilesPerSide, last = area.TileResolution - 1;
    for (int tile = 0; tile < n; ++tile) {
        for (int k = 0; k <= last; ++k) {
            // Equal heights can still leave a visible crease in the lighting, so the normals are
            // compared sample by sample: first column against last, then first row against last.
            Vector3 w = area.TileAt(0, tile)->GetSampleNormal(0, k),
                    e = area.TileAt(n - 1, tile)->GetSampleNormal(last, k);
            Vector3 s = area.TileAt(tile, 0)->GetSampleNormal(k, 0),
                    no = area.TileAt(tile, n - 1)->GetSampleNormal(k, last);
            EXPECT_LT((w - e).magnitude(), 0.01f);
            EXPECT_LT((s - no).magnitude(), 0.01f);
        }
    }
    // What the wheels meet: rays onto both sides of each edge.
    auto ground = [](float x, float z) {
        // A miss returns a height far below any ground, so a hole on one side of an edge cannot
        // pass as matching terrain on the other.
        RaycastHit hit;
        return Physics::Raycast({x, 200, z}, Vector3::down(), hit, 400.0f) ? hit.point.y : -1e6f;
    };
    // A hair inside the edge, so that the rays come down on the terrain and not exactly on its
    // border.
    const float in = h - 0.001f;
    for (float t = -h + 11.0f; t < h; t += 97.0f) {
        EXPECT_NEAR(ground(-in, t), ground(in, t), 0.01f) << "x edge, z " << t;
        EXPECT_NEAR(ground(t, -in), ground(t, in), 0.01f) << "z edge, x " << t;
    }
    // Not flat: the open ground has hills and dips.
    float lo = 1e9f, hi = -1e9f;
    // Follows one line across the map at z = 2100, close to the edge. The matching edges above
    // would also hold for a flat plane, which this rules out.
    for (float t = -h; t < h; t += 50.0f) {
        lo = std::min(lo, TerrainHeight(area, t, 2100.0f));
        hi = std::max(hi, TerrainHeight(area, t, 2100.0f));
    }
    EXPECT_GT(hi - lo, 10.0f);
}

// Checks the lake by its heights: the water surface lies more than 0.5 below zero, and the terrain
// under its centre more than 3 below the water.
TEST_F(WorldContentTest, TheLakeLiesInAHollowAwayFromTheRoads) {
    GameObject* lake = world.Terrain.Lake;
    ASSERT_NE(lake, nullptr);
    EXPECT_EQ(lake->tag, "Water");
    Vector3 c = lake->transform()->position();
    EXPECT_LT(c.y, -0.5f) << "the water lies below the roads";
    EXPECT_LT(TerrainHeight(*world.Terrain.Areas[0], c.x, c.z), c.y - 3.0f) << "deep in the middle";
    const sdk::TerrainArea& area = *world.Terrain.Areas[0];
    // Finds the tile under the lake's centre, whose tag is what marks the kind of ground there.
    const int column = int((c.x - area.Corner.x) / area.TileSize()),
              row = int((c.z - area.Corner.z) / area.TileSize());
    EXPECT_EQ(area.TileAt(column, row)->gameObject()->tag, "Sand") << "terrain ground";
    auto* volume = lake->GetComponent<Collider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    // Being a child of map 0's terrain, the lake leaves the world together with that map.
    EXPECT_EQ(world.Terrain.Lake->transform()->parent()->gameObject(), world.Terrain.Areas[0]->gameObject());
}

// Goes through the props of both maps before any has been hit. The count reported by the builder
// must agree with the manager's list.
TEST_F(WorldContentTest, PropsStandHiddenAndFrozenBesideTheRoads) {
    for (const WorldProps& props : world.Props) {
        ASSERT_NE(props.Manager, nullptr);
        EXPECT_GT(props.Count, 0);
        EXPECT_EQ(int(props.Manager->UnfreezeBodies.size()), props.Count);
        for (const auto& prop : props.Manager->UnfreezeBodies) {
            ASSERT_TRUE(prop);
            // The world was built without starting a level, so the props exist but are not drawn
            // yet.
            EXPECT_FALSE(prop->SelfRenderer->enabled());
            EXPECT_FALSE(prop->HasTriggered);
        }
    }
    EXPECT_GT(world.Props[0].Count, 40);
    // A prop does not stand in a lane: a ray straight down from it meets the ground, not a road.
    const auto& first = world.Props[0].Manager->UnfreezeBodies.front();
    RaycastHit hit;
    Vector3 p = first->SpawnPosition;
    // Starts 0.05 above the spawn point, so that a prop placed right on the ground does not put
    // the start of the ray below the surface.
    ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 0.05f, 0), Vector3::down(), hit, 5.0f));
    EXPECT_NE(hit.collider->GetComponent<TerrainCollider>(), nullptr) << hit.collider->name();
}

TEST_F(WorldContentTest, TheCityStandsOnFlatGroundAndTheCountryOnHills) {
    // Stays 20 units inside the ring, where the ground has to be level.
    const float r = TrafficMaps::RingHalfSize - 20.0f;
    for (float z = -r; z <= r; z += 37.0f)
        for (float x = -r; x <= r; x += 37.0f)
            EXPECT_NEAR(TerrainHeight(*world.Terrain.Areas[0], x, z), -0.3f, 0.15f) << x << ", " << z;
    Show(1);  // map 1's ground is made when it is first shown
    // The extremes start out reversed, so the first sample replaces both.
    float lo = 1e9f, hi = -1e9f;
    // The grid covers 2000 by 2000 units in steps of 50, which makes 41 by 41 samples.
    for (float z = -1000.0f; z <= 1000.0f; z += 50.0f)
        for (float x = -1000.0f; x <= 1000.0f; x += 50.0f) {
            lo = std::min(lo, TerrainHeight(*world.Terrain.Areas[1], x, z));
            hi = std::max(hi, TerrainHeight(*world.Terrain.Areas[1], x, z));
        }
    EXPECT_GT(hi - lo, 60.0f) << "map 1 rolls over hills";
    // Puts map 0 back for the tests that follow.
    Show(0);
}

// Checks that both maps have enough scenery, that none of it stands where vehicles drive, and that
// it is drawn in a limited number of meshes.
TEST_F(WorldContentTest, SceneryKeepsOffTheLanesInFewBatchedMeshes) {
    const CityDressing& city = world.Scenery[0];
    EXPECT_GT(city.Buildings, 150);
    EXPECT_GT(city.Trees, 200);
    EXPECT_GT(city.Lights, 100);
    EXPECT_FALSE(countryDressedAtStart) << "map 1's scenery waits until map 1 is shown";
    // Showing map 1 once is what dresses it. Going back to map 0 must not undo that, since the
    // vertices are examined with map 1 hidden.
    Show(1);
    Show(0);
    ASSERT_TRUE(Country().IsDressed());
    // The city's result is stored with the world, but the country's is read from its component,
    // because it did not exist yet when the world was built.
    const CityDressing* dressings[2] = {&city, &Country().Dressed};
    EXPECT_GT(dressings[1]->Trees, 150);
    EXPECT_EQ(dressings[1]->Root, world.Scenery[1].Root);
    ASSERT_NE(city.PetrolStation, nullptr);
    ASSERT_NE(city.LakeSite, nullptr);
    EXPECT_LT(Vector3::Distance(city.LakeSite->transform()->position(),
                                world.Terrain.Lake->transform()->position()),
              2.0f);
    // Everything a wheel could meet (above the kerb, below the lamp arms) stands clear of every lane.
    for (int m = 0; m < 2; ++m) {
        // Built from one map's lanes, so each dressing is measured against the roads of its own
        // map.
        LaneClearance lanes(traffic.Manager->TrafficData[std::size_t(m)]);
        int close = 0, vertices = 0;
        for (GameObject* chunk : dressings[m]->Chunks) {
            const auto& mesh = chunk->GetComponent<MeshFilter>()->mesh;
            ASSERT_NE(mesh, nullptr);
            for (Vector3 v : mesh->vertices) {
                ++vertices;
                const float ground = 0.0f;
                // Skips what is lower than 0.5 or higher than 6.5, so kerbs and overhanging lamp
                // arms may be near a lane.
                if (v.y < ground + 0.5f || v.y > ground + 6.5f) continue;
                // Nearest returns the reach itself when no lane is closer, so a result below 2.5
                // means that a lane really was found. The first three offenders are reported,
                // which is enough to fail the test.
                if (lanes.Nearest(v, 2.5f) < 2.5f && ++close <= 3)
                    ADD_FAILURE() << "map " << m << ": scenery at " << v.x << ", " << v.y << ", " << v.z;
            }
        }
        // An empty or nearly empty dressing would pass the clearance check without having tested
        // anything.
        EXPECT_GT(vertices, 5000);
        EXPECT_LT(dressings[m]->Chunks.size(), 80u) << "batched by chunk";
    }
}

// Measures against a single straight lane running from the origin to z = 90, where the right
// distances can be worked out by hand.
TEST(LaneClearanceTest, MeasuresToTheNearestLanePointWithinReach) {
    engine::Scene scene("Clearance");
    game::MapTrafficData map;
    GameObject* start = scene.CreateGameObject("Lane");
    auto* curve = start->AddComponent<game::LaneBezierHandler>();
    curve->IsStartPoint = true;
    GameObject* end = scene.CreateGameObject("End", start->transform());
    end->transform()->SetPosition({0, 0, 90});
    curve->EndPoint = end->transform();
    // The end point has to be in place first, since the cached points are computed from it.
    curve->UpdateCachedPoints();
    map.RoadData.emplace_back();
    map.RoadData[0].Lanes.emplace_back();
    map.RoadData[0].Lanes[0].Bezier = curve;
    LaneClearance lanes(map);
    // A point 5 beside the lane gives 5. The one at height 7 gives 30, not 30.8, so height does
    // not count. The point 12 before the start is measured to the lane's end. The last is 50 away
    // with a reach of 20 and gives 20, the reach.
    struct Case {
        Vector3 at;
        float reach, expected;
    } cases[] = {{{5, 0, 45}, 20, 5}, {{-30, 7, 10}, 40, 30}, {{0, 0, -12}, 20, 12}, {{50, 0, 45}, 20, 20}};
    for (const Case& c : cases) EXPECT_NEAR(lanes.Nearest(c.at, c.reach), c.expected, 0.05f) << c.at.x;
}

// Runs last: it knocks a prop loose.
TEST_F(WorldContentTest, APropFallsWhenThePlayerHitsIt) {
    // Takes the first prop of map 0, which therefore has to be the map in the world, and it has to
    // be untouched so far.
    game::UnfreezeOnCollision* prop = world.Props[0].Manager->UnfreezeBodies.front().get();
    ASSERT_NE(prop, nullptr);
    Vector3 at = prop->SpawnPosition;
    GameObject* player = scene->CreateGameObject("Player Stand-in");
    player->tag = "Player";
    // From the road, across it (the cones stand in a row along the road).
    const Vector3 across = prop->SpawnRotation * Vector3::right();
    // Starts 3 units to the side of the prop. The box reaches 0.75 ahead of its centre, which
    // leaves about 2.25 to cover, or some 17 frames at 8 units per second.
    player->transform()->SetPosition(at - across * 3.0f + Vector3(0, 0.8f, 0));
    player->AddComponent<BoxCollider>()->size = {1.5f, 1.0f, 1.5f};
    auto* body = player->AddComponent<Rigidbody>();
    body->mass = 250;
    // Without gravity the box keeps its height on the way and does not drag along the ground.
    body->useGravity = false;
    // Allows 90 frames, 1.5 seconds, and stops at the first contact. The velocity is set anew
    // before a frame so that nothing slows the box down.
    for (int i = 0; i < 90 && !prop->HasTriggered; ++i) {
        body->SetVelocity(across * 8.0f);
        loop->RunFrame();
    }
    ASSERT_TRUE(prop->HasTriggered);
    // Takes the box away after the hit, so that the prop moves on from the knock alone during the
    // following second.
    Object::Destroy(player);
    for (int i = 0; i < 60; ++i) loop->RunFrame();
    EXPECT_GT(Vector3::Distance(prop->transform()->position(), at), 0.3f) << "knocked away";
}

}  // namespace
}  // namespace content
