// Batched scenery's small pieces: drawn near the camera, swapped for their
// stand-ins (or nothing) past the batch's detail distance.
#include <gtest/gtest.h>

#include "content/world/chunk_detail.hpp"
#include "content/world/static_batch.hpp"
#include "content/world/world_meshes.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "support/scene_fixture.hpp"

namespace content {
namespace {

using namespace engine;
using Reach = StaticBatch::Reach;

// Adds a camera tagged MainCamera to the scene, which the tests move about to change what is near
// and what is far.
class SceneryDetail : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        GameObject* eye = scene->CreateGameObject("Main Camera");
        eye->tag = "MainCamera";
        camera = eye->AddComponent<Camera>();
    }
    // The frame after the move is needed because the swap between meshes happens while the scene
    // runs, not when the camera's position is set.
    void LookFrom(Vector3 p) {
        camera->transform()->SetPosition(p);
        RunFrames(1);
    }
    Camera* camera = nullptr;
};

TEST_F(SceneryDetail, SmallPiecesGiveWayToTheirStandInsFarAway) {
    StaticBatch batch(100.0f);
    // With chunks of 100 units, a box at x = 20 falls in chunk 0 and one at x = 150 in chunk 1.
    // The detail distance is longer than a chunk, so detail in a neighbouring chunk can still be
    // drawn.
    batch.DetailDistance = 150.0f;
    batch.DetailChunkSize = 100.0f;
    const Quaternion none = Quaternion::identity();
    batch.AddBox({10, 1, 10}, none, {4, 2, 4}, Color::white());                // chunk 0,0: a house
    batch.AddBox({20, 1, 20}, none, {1, 1, 1}, Color::white(), Reach::Near);   // and its detail
    batch.AddBox({20, 1, 20}, none, {1, 1, 1}, Color::white(), Reach::Far);    // with a stand-in
    batch.AddBox({150, 1, 10}, none, {1, 1, 1}, Color::white(), Reach::Near);  // chunk 1,0: a lamp only
    std::vector<GameObject*> drawn =
        batch.Build(*scene, nullptr, "Town", StaticBatch::SceneryMaterial(), 0, true);
    scene->Awaken();
    ASSERT_EQ(drawn.size(), 3u) << "the house's chunk, the details' two squares";
    ChunkDetail* houseDetail = drawn[1]->GetComponent<ChunkDetail>();
    ChunkDetail* lamp = drawn[2]->GetComponent<ChunkDetail>();
    ASSERT_NE(houseDetail, nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(drawn[0]->GetComponent<ChunkDetail>(), nullptr) << "what is drawn at every distance stays";
    ASSERT_NE(houseDetail->Far, nullptr);
    // Nothing was added with Reach::Far in the lamp's square, so it has no mesh to fall back on
    // and must disappear instead.
    EXPECT_EQ(lamp->Far, nullptr);

    auto mesh = [](GameObject* go) { return go->GetComponent<MeshFilter>()->mesh; };
    auto shown = [](GameObject* go) { return go->GetComponent<MeshRenderer>()->enabled(); };
    // Over the house: everything at full detail.
    LookFrom({10, 30, 10});
    EXPECT_EQ(mesh(drawn[1]), houseDetail->Near);
    // Even the lamp is in range from here: 140 across and 29 down is about 143, just under 150.
    EXPECT_TRUE(shown(drawn[2]));
    // Past the detail distance of the house's detail, within it of the lamp.
    LookFrom({150, 30, -100});
    // From here the detail box is about 179 away (130, 29 and 120 along the axes), past 150, while
    // the lamp is about 114 away.
    EXPECT_EQ(mesh(drawn[1]), houseDetail->Far);
    EXPECT_TRUE(shown(drawn[1]));
    EXPECT_TRUE(shown(drawn[2]));
    // Far from both: the lamp goes, the house keeps its stand-in.
    LookFrom({150, 30, -400});
    EXPECT_EQ(mesh(drawn[1]), houseDetail->Far);
    EXPECT_FALSE(shown(drawn[2]));
    EXPECT_TRUE(shown(drawn[0]));
    // And back.
    LookFrom({150, 30, 10});
    // The detail box is about 134 away again, so the swap has to work in both directions.
    EXPECT_EQ(mesh(drawn[1]), houseDetail->Near);
    EXPECT_TRUE(shown(drawn[2]));
    // The lamp must return with its own mesh as well as with its renderer on.
    EXPECT_EQ(mesh(drawn[2]), lamp->Near);
}

// Checks the triangle count of the ball and the way its faces point. A triangle wound the wrong
// way would be invisible from outside wherever back faces are skipped.
TEST(WorldMeshesTest, TheFarBallIsClosedAndFacesOut) {
    auto ball = WorldMeshes::Ball(6);
    // Three indices make a triangle, so this is 72 indices for 24 triangles.
    EXPECT_EQ(ball->triangles.size(), std::size_t(6 * 4 * 3));
    for (std::size_t i = 0; i < ball->triangles.size(); i += 3) {
        const Vector3 a = ball->vertices[ball->triangles[i]], b = ball->vertices[ball->triangles[i + 1]],
                      c = ball->vertices[ball->triangles[i + 2]];
        // The length of this cross product is twice the triangle's area, so a triangle collapsed
        // to a line or a point gives 0.
        const Vector3 face = Vector3::Cross(b - a, c - a);
        EXPECT_GT(face.magnitude(), 1e-4f) << "no slivers";
        // The sum a + b + c points from the origin through the triangle's middle. A positive dot
        // product means the face looks the same way, away from the centre.
        EXPECT_GT(Vector3::Dot(face, a + b + c), 0.0f) << "clockwise seen from outside";
    }
}

}  // namespace
}  // namespace content
