// Far detail of a landscape tile: coarser meshes over every 2nd, 4th, ...
// sample, chosen by distance and height error, with skirts under the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/terrain/terrain.hpp"
#include "support/scene_fixture.hpp"

namespace engine {
namespace {

class TerrainDetail : public testing_support::SceneFixture {
protected:
    // A 160 m tile of 17 samples at the origin; `bump` raises every other sample.
    Terrain* Tile(float bump) {
        GameObject* go = scene->CreateGameObject("Tile");
        auto* tile = go->AddComponent<Terrain>();
        auto data = std::make_shared<TerrainData>();
        data->size = {160, 50, 160};
        data->SetHeightmapResolution(17);
        std::vector<float> heights(17 * 17);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x)
                heights[std::size_t(y * 17 + x)] = 10.0f + 0.02f * float(x * y) + ((x + y) % 2 ? bump : 0.0f);
        data->SetAllHeights(heights);
        tile->terrainData = data;
        tile->detailDistances = {100, 200, 300};
        tile->Flush();
        return tile;
    }
    static const Mesh& Drawn(const Terrain& t) {
        Mesh& mesh = *t.GetComponent<MeshFilter>()->mesh;
        mesh.EnsureArrays();  // built at the first draw otherwise
        return mesh;
    }
};

TEST_F(TerrainDetail, FartherTilesDrawCoarserMeshesThatKeepTheirSamples) {
    Terrain* tile = Tile(0.0f);
    ASSERT_EQ(tile->detailLevelCount(), 4);
    // From above the middle, then ever farther out along +X (the tile spans 0 ... 160).
    const struct {
        float x;
        int level;
    } cases[] = {{80, 0}, {250, 0}, {270, 1}, {380, 2}, {470, 3}, {2000, 3}, {80, 0}};
    std::size_t previous = 0;
    for (const auto& c : cases) {
        tile->ChooseDetail({c.x, 15, 80});
        EXPECT_EQ(tile->detailLevel(), c.level) << "at x " << c.x;
        const Mesh& m = Drawn(*tile);
        if (c.level > 0 && c.x < 2000) {
            EXPECT_LT(m.triangles.size(), previous);
        }
        previous = m.triangles.size();
        // Every grid vertex of every level lies on a sample: the levels meet the full mesh's edges.
        const int step = 1 << c.level, n = 16 / step + 1;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Vector3 v = m.vertices[std::size_t(y * n + x)];
                EXPECT_FLOAT_EQ(v.y, tile->terrainData->GetHeight(x * step, y * step));
                EXPECT_FLOAT_EQ(v.x, float(x * step) * 10.0f);
            }
    }
    // Full detail: 16 x 16 quads and a skirt of 16 quads on each of the 4 edges.
    EXPECT_EQ(Drawn(*tile).triangles.size(), std::size_t((16 * 16 + 4 * 16) * 6));
}

TEST_F(TerrainDetail, EachLevelIsBuiltAtItsFirstUseInsideTheBoundsCullingHadForIt) {
    Terrain* tile = Tile(0.0f);
    for (float x : {80.0f, 270.0f, 380.0f, 470.0f}) {
        tile->ChooseDetail({x, 15, 80});
        Mesh& m = *tile->GetComponent<MeshFilter>()->mesh;
        EXPECT_TRUE(m.vertices.empty()) << "level " << tile->detailLevel() << " not built before it is drawn";
        const Bounds before = m.bounds;
        m.EnsureArrays();
        ASSERT_FALSE(m.vertices.empty());
        m.RecalculateBounds();
        EXPECT_EQ(m.bounds.min(), before.min()) << "level " << tile->detailLevel();
        EXPECT_EQ(m.bounds.max(), before.max()) << "level " << tile->detailLevel();
    }
    EXPECT_EQ(tile->detailLevel(), 3);
}

TEST_F(TerrainDetail, AViewerMovingLittleByLittleGetsTheLevelChosenAfresh) {
    Terrain* moving = Tile(1.0f);
    Terrain* fresh = Tile(1.0f);
    auto sweep = [&](float from, float to) {
        const float stride = from < to ? 0.37f : -0.37f;
        for (float x = from; (x - to) * stride <= 0.0f; x += stride) {
            moving->ChooseDetail({x, 15, 80});
            fresh->ChooseDetail({x + 1e5f, 15, 80});  // far off, then back: chosen from scratch
            fresh->ChooseDetail({x, 15, 80});
            ASSERT_EQ(moving->detailLevel(), fresh->detailLevel()) << "at x " << x;
        }
    };
    sweep(80.0f, 2000.0f);
    sweep(2000.0f, 80.0f);
    // New distances take effect at once, without the viewer moving.
    moving->ChooseDetail({700, 15, 80});
    const int before = moving->detailLevel();
    moving->detailDistances = {1000.0f, 2000.0f, 3000.0f};
    moving->ChooseDetail({700, 15, 80});
    EXPECT_NE(moving->detailLevel(), before);
    EXPECT_EQ(moving->detailLevel(), 0);
}

TEST_F(TerrainDetail, RoughGroundKeepsItsDetailUntilTheErrorIsTooSmallToSee) {
    Terrain* tile = Tile(3.0f);
    EXPECT_GT(tile->detailError(1), 2.9f);
    // Past every distance, yet a 3 m error is too big short of 1200 m (1/400 of the distance).
    tile->ChooseDetail({500, 15, 80});
    EXPECT_EQ(tile->detailLevel(), 0);
    tile->ChooseDetail({1600, 15, 80});
    EXPECT_EQ(tile->detailLevel(), 3);
}

TEST_F(TerrainDetail, SkirtsHangBelowEveryEdgeFacingOut) {
    Terrain* tile = Tile(1.0f);
    tile->ChooseDetail({2000, 15, 80});
    const Mesh& m = Drawn(*tile);
    const std::size_t grid = 3 * 3;  // level 3 of 17 samples
    const Vector3 middle{80, 10, 80};
    int skirtTriangles = 0;
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        const Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]],
                      c = m.vertices[m.triangles[i + 2]];
        const bool skirt = m.triangles[i] >= grid || m.triangles[i + 1] >= grid || m.triangles[i + 2] >= grid;
        if (!skirt) continue;
        ++skirtTriangles;
        // Clockwise from the front (left-handed): the face points away from the tile's middle.
        const Vector3 face = Vector3::Cross(b - a, c - a);
        const Vector3 centre = (a + b + c) / 3.0f;
        Vector3 out = centre - middle;
        out.y = 0.0f;
        EXPECT_GT(Vector3::Dot(face, out), 0.0f);
    }
    EXPECT_EQ(skirtTriangles, 4 * 2 * 2);
    // Deep enough for the largest step between two levels.
    float worst = 0.0f;
    for (int l = 1; l < tile->detailLevelCount(); ++l) worst = std::max(worst, tile->detailError(l));
    for (std::size_t i = grid; i < m.vertices.size(); ++i) {
        const Vector3 v = m.vertices[i];
        const float edge =
            tile->terrainData->GetHeight(int(std::lround(v.x / 10)), int(std::lround(v.z / 10)));
        EXPECT_LT(v.y, edge - 2.0f * worst);
    }
}

}  // namespace
}  // namespace engine
