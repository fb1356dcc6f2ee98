/*
 * Fires rays at colliders in known places and compares the reported point, normal, distance and
 * collider with values worked out from the geometry. The first fixture covers the query rules:
 * distance, layers, triggers, ordering, and colliders that move or are disabled. The later ones
 * cover the debug drawing hook and the shapes, from primitives and tilted boxes to shared meshes
 * and convex hulls. Many tests query straight after Start, while those that change a transform or
 * a shape run a step first so that the world can take it in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/layer_mask.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "physics_test_scene.hpp"

namespace physics_test {
namespace {

class RaycastTest : public PhysicsScene {
protected:
    GameObject* StaticBox(const char* name, Vector3 position, int layer = 0) {
        GameObject* go = scene->CreateGameObject(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        // No Rigidbody is added, so hits on these boxes report a null rigidbody. The collider
        // keeps its default size of 1, which puts the near face half a metre before the given
        // position.
        go->AddComponent<BoxCollider>();
        return go;
    }
};

TEST_F(RaycastTest, HitReportsPointNormalDistanceAndCollider) {
    StaticBox("Wall", {0, 0, 10});
    Start();
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come out in metres, as 9.5,
    // and not in multiples of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.collider->name(), "Wall");
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform(), hit.collider->transform());
    // The face is at 9.5, just past the limit of 9.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.0f)) << "beyond the largest distance";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero(), 100.0f)) << "no direction";
}

TEST_F(RaycastTest, LayerMasksDecideWhatIsHit) {
    LayerMask::SetLayerName(8, "Road");
    StaticBox("Near", {0, 0, 5}, 9);
    StaticBox("Road", {0, 0, 10}, 8);
    // Nearest of the three, so it hides the others whenever the mask lets layer 2 through, as
    // AllLayers does.
    StaticBox("Hidden", {0, 0, 2}, 2);  // "Ignore Raycast"
    Start();
    struct Case {
        int mask;
        const char* expected;
    };
    // One ray, four masks: the nearest box whose layer is in the mask wins, and an empty mask hits
    // nothing.
    for (Case c : {Case{Physics::DefaultRaycastLayers, "Near"}, Case{LayerMask::GetMask({"Road"}), "Road"},
                   Case{Physics::AllLayers, "Hidden"}, Case{0, nullptr}}) {
        RaycastHit hit;
        bool found = Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Mathf::Infinity, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(found) << c.mask;
            continue;
        }
        ASSERT_TRUE(found) << c.mask;
        EXPECT_EQ(hit.collider->name(), c.expected);
    }
    // Layer names are set through static functions and would outlive the scene, so they are
    // cleared here.
    LayerMask::ResetNames();
}

TEST_F(RaycastTest, TriggersAreHitUnlessIgnored) {
    GameObject* water = StaticBox("Water", {0, 0, 5});
    // The trigger stands in front of the wall, so the name of the hit tells whether triggers were
    // counted.
    water->GetComponent<BoxCollider>()->isTrigger = true;
    StaticBox("Wall", {0, 0, 10});
    Start();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->name(), "Water");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Mathf::Infinity,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "Wall");
    // Changes only what happens when a call gives no trigger option; the last query shows that an
    // explicit Collide still overrides it.
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->name(), "Wall");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Mathf::Infinity,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->name(), "Water");
}

TEST_F(RaycastTest, ARayStartingInsideAColliderDoesNotReportIt) {
    // Spans -0.5 to 0.5 on each axis, so the ray starts at its very centre and must pass out
    // through it to the box ahead.
    StaticBox("Around", {0, 0, 0});
    StaticBox("Ahead", {0, 0, 10});
    Start();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->name(), "Ahead");
}

TEST_F(RaycastTest, RaycastAllReturnsEveryHitNearestFirst) {
    // The farther box is made first, so the expected order can only come from sorting by distance
    // and not from the order of creation.
    StaticBox("B", {0, 0, 10});
    StaticBox("A", {0, 0, 5});
    Rigidbody* body = Box("Body", {0, 0, 20});
    body->isKinematic = true;
    Start();
    auto hits = Physics::RaycastAll({0, 0, 0}, Vector3::forward());
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->name(), "A");
    EXPECT_EQ(hits[1].collider->name(), "B");
    EXPECT_EQ(hits[2].rigidbody, body);
}

TEST_F(RaycastTest, HeightFieldRaysReturnTheSampleHeightAndNormal) {
    GameObject* go = scene->CreateGameObject("Terrain");
    go->transform()->SetPosition({-100, 5, -100});
    auto* terrain = go->AddComponent<TerrainCollider>();
    // Five samples a side make four cells across 200 m, so samples are 50 m apart, and 5 * 5 = 25
    // heights are needed. Heights are fractions of size.y, added to the object's own y.
    terrain->resolution = 5;
    terrain->size = {200, 100, 200};
    terrain->heights.assign(25, 0.25f);
    // Index 13. Away from the diagonal on purpose: if rows and columns were swapped, the raised
    // sample would be at x = 0, z = 50 and the ray below would not find it.
    terrain->heights[2 * 5 + 3] = 0.5f;  // row 2 (z), column 3 (x)
    Start();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-100, 500, -100}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 30.0f, 1e-3f) << "corner sample: 5 + 0.25 * 100";
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Column 3 is at x = -100 + 150 = 50 and row 2 at z = -100 + 100 = 0; the height there is 5 +
    // 0.5 * 100 = 55.
    ASSERT_TRUE(Physics::Raycast({-100 + 3 * 50, 500, -100 + 2 * 50}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 55.0f, 1e-3f) << "raised sample at x = column, z = row";
    EXPECT_EQ(hit.collider, terrain);
    // The surface above this start is at y = 30, well within the 500 m, so only the direction of
    // approach can explain the miss.
    EXPECT_FALSE(Physics::Raycast({0, -50, 0}, Vector3::up(), 500.0f)) << "the underside is a back face";
}

TEST_F(RaycastTest, TriangleMeshRaysHitFrontFacesOnly) {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    mesh->indices = {0, 1, 2, 0, 2, 3};  // clockwise seen from above
    GameObject* go = scene->CreateGameObject("Road");
    go->transform()->SetPosition({0, 2, 0});
    auto* road = go->AddComponent<MeshCollider>();
    road->sharedMesh = mesh;
    Start();
    RaycastHit hit;
    // The point x = z = 1 lies on the diagonal shared by both triangles, so either may be
    // reported; the index is therefore only checked to be non-negative.
    ASSERT_TRUE(Physics::Raycast({1, 10, 1}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    // The road is 12 m above this start, within range, but the ray meets it from behind.
    EXPECT_FALSE(Physics::Raycast({1, -10, 1}, Vector3::up(), 100.0f));
}

TEST_F(RaycastTest, ABrokenMeshIsRefusedWithAnError) {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
    // Index 7 points past the two vertices. The mesh must be turned down with a logged error
    // instead of being read out of bounds, and the ray over its two vertices must then find
    // nothing.
    mesh->indices = {0, 1, 7};
    GameObject* go = scene->CreateGameObject("Broken");
    go->AddComponent<MeshCollider>()->sharedMesh = mesh;
    Start();
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0}, Vector3::down(), 10.0f));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "mesh indices out of range"));
}

TEST_F(RaycastTest, MovedCollidersAreHitWhereTheyAreNow) {
    GameObject* wall = StaticBox("Wall", {0, 0, 10});
    Start();
    Steps(1);
    // Moved after the world has already stepped with the wall at its old place, so the next step
    // has to carry the new position over.
    wall->transform()->SetPosition({0, 0, 20});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
    // No step follows: disabling has to take effect on the very next query.
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100.0f)) << "disabled colliders are not hit";
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

using DebugDrawTest = PhysicsScene;

TEST_F(DebugDrawTest, TheHookReceivesColliderLinesOnlyWhenSet) {
    Ground();
    Rigidbody* box = Box("Box", {0, 2, 0});
    Start();
    Steps(1);
    // After a step, the collider's bounds must have followed the falling body.
    EXPECT_NEAR(box->GetComponent<BoxCollider>()->bounds().center.y, box->position().y, 1e-4f);
    int lines = 0;
    Physics::DrawDebugWorld();  // no hook: nothing happens
    Physics::SetDebugDraw([&lines](Vector3, Vector3, Color) { ++lines; });
    Physics::DrawDebugWorld();
    // A lower bound, so that the drawing may add other lines without failing the test.
    EXPECT_GE(lines, 24) << "two boxes of twelve edges";
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

using ShapeTest = PhysicsScene;

TEST_F(ShapeTest, PrimitivesAreHitAtTheirSurfaceWithScaleAndCentre) {
    GameObject* s = scene->CreateGameObject("Sphere");
    s->transform()->SetPosition({0, 0, 10});
    // The ray runs along Z, where the scale is 1. The radius still becomes 0.5 * 2 = 1, so the hit
    // is at 10 - 1 = 9 and not at 9.5.
    s->transform()->SetLocalScale({2, 1, 1});  // the largest axis scales the radius
    s->AddComponent<SphereCollider>()->radius = 0.5f;
    GameObject* c = scene->CreateGameObject("Capsule");
    c->transform()->SetPosition({5, 0, 10});
    auto* capsule = c->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    // The height includes the caps: half of 4 is 2, and the centre is moved to z = 11, so the near
    // cap is met at 11 - 2 = 9. Without the centre offset it would be 8.
    capsule->height = 4.0f;
    capsule->direction = 2;  // along Z: the cap faces the ray
    capsule->center = {0, 0, 1};
    Start();
    struct Case {
        Vector3 origin;
        float distance;
    };
    for (Case k : {Case{{0, 0, 0}, 9.0f}, Case{{5, 0, 0}, 9.0f}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(k.origin, Vector3::forward(), hit)) << k.origin.x;
        EXPECT_NEAR(hit.distance, k.distance, 1e-3f) << k.origin.x;
    }
}

TEST_F(ShapeTest, BoxesAreHitOnTheFaceTheRayEntersAndABodyReportsTheChildItHit) {
    // A slab tilted 30 degrees about X, as a road up a hill: hit on its top face, normal tilted with it.
    GameObject* slab = scene->CreateGameObject("Slab");
    slab->transform()->SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(-30.0f, 0.0f, 0.0f));
    auto* slabBox = slab->AddComponent<BoxCollider>();
    slabBox->size = {4, 0.5f, 20};
    // Shifts the box down by half its thickness, so the top face passes through the object's
    // origin and its height at any z is simply z * tan 30.
    slabBox->center = {0, -0.25f, 0};
    // A car body of two boxes side by side, away from the slab.
    GameObject* car = scene->CreateGameObject("Car");
    car->transform()->SetPosition({20, 0, 0});
    // The parts end up centred at x = 19 and 21, each 1 wide, with a gap between 19.5 and 20.5.
    for (float x : {-1.0f, 1.0f}) {
        GameObject* part = scene->CreateGameObject(x < 0 ? "Left" : "Right", car->transform());
        part->transform()->SetLocalPosition({x, 0, 0});
        part->AddComponent<BoxCollider>()->size = {1, 2, 1};
    }
    car->AddComponent<Rigidbody>()->isKinematic = true;
    Start();
    Steps(1);
    // The normal of the tilted top, about (0, 0.866, -0.5): it leans back against the slope that
    // rises along Z.
    Vector3 up = Quaternion::Euler(-30.0f, 0.0f, 0.0f) * Vector3::up();
    struct Case {
        Vector3 origin, direction;
        const char* collider;  // nullptr: no hit
        Vector3 point, normal;
    };
    // About 2.89. The case at z = -5 uses the same height with its sign turned round.
    const float rise = std::tan(30.0f * Mathf::Deg2Rad) * 5.0f;  // height of the face 5 m up the slope
    for (const Case& k : {
             Case{{0, 10, 5}, Vector3::down(), "Slab", {0, rise, 5}, up},
             Case{{0, 10, -5}, Vector3::down(), "Slab", {0, -rise, -5}, up},
             Case{{3, 10, 0}, Vector3::down(), nullptr, {}, {}},     // beside it
             Case{{0, -0.1f, 0}, Vector3::down(), nullptr, {}, {}},  // starts inside
             Case{{0, 10, 0}, Vector3::up(), nullptr, {}, {}},       // points away
             Case{{21, 0, -5}, Vector3::forward(), "Right", {21, 0, -0.5f}, {0, 0, -1}},
             Case{{15, 0.5f, 0}, Vector3::right(), "Left", {18.5f, 0.5f, 0}, {-1, 0, 0}},
         }) {
        RaycastHit hit;
        bool found = Physics::Raycast(k.origin, k.direction, hit, 100.0f);
        if (!k.collider) {
            EXPECT_FALSE(found) << k.origin.x << "," << k.origin.y << "," << k.origin.z;
            continue;
        }
        ASSERT_TRUE(found) << k.collider;
        EXPECT_EQ(hit.collider->name(), k.collider);
        EXPECT_NEAR(Vector3::Distance(hit.point, k.point), 0.0f, 1e-4f) << k.collider;
        EXPECT_NEAR(Vector3::Distance(hit.normal, k.normal), 0.0f, 1e-4f) << k.collider;
        EXPECT_NEAR(hit.distance, Vector3::Distance(k.origin, k.point), 1e-4f) << k.collider;
    }
    // Both parts belong to one body, yet each gives a hit of its own, at 3.5 m and 5.5 m.
    std::vector<RaycastHit> all = Physics::RaycastAll({15, 0.5f, 0}, Vector3::right(), 100.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->name(), "Left");
    EXPECT_EQ(all[1].collider->name(), "Right");
    // Layers count per part of a body: the mask passes over one part to the other, or over the whole body.
    car->transform()->Find("Right")->gameObject()->layer = 9;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({15, 0.5f, 0}, Vector3::right(), hit, 100.0f, 1 << 9));
    EXPECT_EQ(hit.collider->name(), "Right");
    EXPECT_FALSE(Physics::Raycast({15, 0.5f, 0}, Vector3::right(), hit, 100.0f, 1 << 10));
}

TEST_F(ShapeTest, ChangingAColliderSizeRebuildsItsShape) {
    GameObject* wall = scene->CreateGameObject("Wall");
    wall->transform()->SetPosition({0, 0, 10});
    auto* box = wall->AddComponent<BoxCollider>();
    Start();
    Steps(1);
    // Reaching 2 m to either side of z = 10 along Z brings the near face from 9.5 to 8. The step
    // after the change gives the world a chance to rebuild the shape.
    box->size = {1, 1, 4};
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

using MeshInstanceTest = PhysicsScene;

TEST_F(MeshInstanceTest, InstancesOfOneMeshKeepTheirOwnScaleAndMirroring) {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    // Both triangles wind so that their front faces point up, as seen from the first one: (0,0,1)
    // cross (1,0,1) gives (0,1,0).
    mesh->indices = {0, 1, 2, 0, 2, 3};
    struct Case {
        Vector3 position, scale;
        Vector3 probe;  // straight down onto the instance
    };
    // The second tile covers x 10 to 14 and z 0 to 4, and its probe would miss a tile of the
    // original size. The third is mirrored in X and covers x 18 to 20; mirroring reverses the
    // winding, so without a correction its top would become a back face and the ray would pass
    // through.
    const Case cases[] = {{{0, 0, 0}, {1, 1, 1}, {0.5f, 5, 0.5f}},
                          {{10, 0, 0}, {4, 1, 4}, {13.5f, 5, 3.5f}},
                          {{20, 0, 0}, {-2, 1, 2}, {18.5f, 5, 1.5f}}};
    for (const Case& c : cases) {
        GameObject* go = scene->CreateGameObject("Tile");
        go->transform()->SetPosition(c.position);
        go->transform()->SetLocalScale(c.scale);
        // All three share one mesh object, so scale and mirroring have to be kept per instance and
        // must not be written into the mesh.
        go->AddComponent<MeshCollider>()->sharedMesh = mesh;
    }
    Start();
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.probe, Vector3::down(), hit, 10.0f)) << c.probe.x;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f) << "the top stays the front face: " << c.probe.x;
        // The tiles have the same name, so the position tells which of them was hit.
        EXPECT_NEAR(hit.transform()->position().x, c.position.x, 1e-4f);
    }
    EXPECT_FALSE(Physics::Raycast({14.5f, 5, 0.5f}, Vector3::down(), 10.0f)) << "outside the scaled tile";
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

using HullRayTest = PhysicsScene;

// A hexagonal slab, 4 m across its corners and 0.5 m thick, as a convex mesh collider: the hull's 1 cm
// margin brings its top (drawn at y = -0.01) up to y = 0, as on a junction pad.
std::shared_ptr<CollisionMesh> HexSlab() {
    auto mesh = std::make_shared<CollisionMesh>();
    for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(i) * 60.0f * Mathf::Deg2Rad;
        Vector3 corner(2.0f * std::cos(a), 0.0f, 2.0f * std::sin(a));
        // Only vertices are filled in, two for each corner and 12 in all, with no indices, as the
        // hull is built around the points. The lower ones at -0.49 reach -0.5 once the margin is
        // added.
        mesh->vertices.push_back(corner + Vector3(0, -0.01f, 0));
        mesh->vertices.push_back(corner + Vector3(0, -0.49f, 0));
    }
    return mesh;
}

TEST_F(HullRayTest, HullsAreHitOnTheFaceTheRayEntersWithTheirMargin) {
    GameObject* pad = scene->CreateGameObject("Pad");
    auto* hull = pad->AddComponent<MeshCollider>();
    hull->convex = true;
    hull->sharedMesh = HexSlab();
    GameObject* tilted = scene->CreateGameObject("Tilted");
    tilted->transform()->SetPositionAndRotation({20, 0, 0}, Quaternion::Euler(0.0f, 0.0f, 20.0f));
    auto* tiltedHull = tilted->AddComponent<MeshCollider>();
    tiltedHull->convex = true;
    tiltedHull->sharedMesh = HexSlab();
    // A kinematic body with a hull part beside a box part: the hull child is reported.
    GameObject* car = scene->CreateGameObject("Car");
    car->transform()->SetPosition({0, 0, 20});
    GameObject* shell = scene->CreateGameObject("Shell", car->transform());
    auto* shellHull = shell->AddComponent<MeshCollider>();
    shellHull->convex = true;
    shellHull->sharedMesh = HexSlab();
    GameObject* bumper = scene->CreateGameObject("Bumper", car->transform());
    // The shell ends about 1.74 m from the car's centre and the bumper starts 2.5 m from it, so
    // the two parts do not overlap and each ray down meets just one of them.
    bumper->transform()->SetLocalPosition({0, 0, 3});
    bumper->AddComponent<BoxCollider>();
    car->AddComponent<Rigidbody>()->isKinematic = true;
    Start();
    Steps(1);

    const Vector3 tiltedUp = Quaternion::Euler(0.0f, 0.0f, 20.0f) * Vector3::up();
    // About 0.36. The tilted top is a plane through the object's origin, so a step of 1 along x
    // changes y by -normal.x / normal.y.
    const float tiltedY = -tiltedUp.x / tiltedUp.y;  // the tilted top 1 m along x from its centre
    // The side face between the corners at 0 and 60 degrees faces out along 30 degrees, its plane
    // 2 cos 30 from the centre, pushed out by the margin.
    const Vector3 sideNormal(std::cos(30.0f * Mathf::Deg2Rad), 0.0f, std::sin(30.0f * Mathf::Deg2Rad));
    // 1.732 + 0.01 = 1.742. The margin moves the side faces outwards as well as the top and
    // bottom, and the side case below depends on it.
    const float sideReach = 2.0f * std::cos(30.0f * Mathf::Deg2Rad) + 0.01f;
    struct Case {
        Vector3 origin, direction;
        const char* collider;  // nullptr: no hit
        Vector3 point, normal;
    };
    // The slanted edge case sits inside the hull's bounding box but outside the hull: (1.9, 1.5)
    // lies 1.9 * 0.866 + 1.5 * 0.5 = 2.40 along the side normal, past 1.742. It would be a hit if
    // only the box were tested. The case at (1.5, 0.2) lies 1.40 along it, so it meets the top.
    for (const Case& k : {
             Case{{0, 10, 0}, Vector3::down(), "Pad", {0, 0, 0}, Vector3::up()},
             Case{{1.5f, 10, 0.2f}, Vector3::down(), "Pad", {1.5f, 0, 0.2f}, Vector3::up()},
             Case{{0, -10, 0}, Vector3::up(), "Pad", {0, -0.5f, 0}, Vector3::down()},
             Case{sideNormal * 10.0f + Vector3(0, -0.25f, 0), -sideNormal, "Pad",
                  sideNormal * sideReach + Vector3(0, -0.25f, 0), sideNormal},
             Case{{1.9f, 10, 1.5f}, Vector3::down(), nullptr, {}, {}},  // past the slanted edge
             Case{{0, -0.25f, 0}, Vector3::down(), nullptr, {}, {}},    // starts inside
             Case{{0, 10, 0}, Vector3::up(), nullptr, {}, {}},          // points away
             Case{{21, 10, 0}, Vector3::down(), "Tilted", {21, tiltedY, 0}, tiltedUp},
             Case{{0, 10, 20.5f}, Vector3::down(), "Shell", {0, 0, 20.5f}, Vector3::up()},
             Case{{0, 10, 23}, Vector3::down(), "Bumper", {0, 0.5f, 23}, Vector3::up()},
         }) {
        RaycastHit hit;
        bool found = Physics::Raycast(k.origin, k.direction, hit, 100.0f);
        if (!k.collider) {
            EXPECT_FALSE(found) << k.origin.x << "," << k.origin.y << "," << k.origin.z;
            continue;
        }
        ASSERT_TRUE(found) << k.collider << " from " << k.origin.x << "," << k.origin.y << "," << k.origin.z;
        EXPECT_EQ(hit.collider->name(), k.collider);
        // The tolerances are looser than for the boxes above, with the normals given more room
        // than the points.
        EXPECT_NEAR(Vector3::Distance(hit.point, k.point), 0.0f, 2e-4f) << k.collider;
        EXPECT_NEAR(Vector3::Distance(hit.normal, k.normal), 0.0f, 5e-4f) << k.collider;
    }
}

}  // namespace
}  // namespace physics_test
