// The terrain generator: tileable noise, flat ground under roads, layers,
// seamless wrapping and generation spread over frames.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture2d.hpp"
#include "sdk/terrain/terrain_area_2d.hpp"
#include "support/scene_fixture.hpp"

namespace sdk {
namespace {

using namespace engine;

// Sets up one generator with a single area and two surfaces. Build only creates the objects; each
// test calls Awaken and Generate itself, which leaves room to hide the area or change its shaping
// and resolution in between.
class Generator : public testing_support::SceneFixture {
protected:
    // A whole wrapping world of `tiles` x `tiles` tiles of 33 samples.
    TerrainArea* Build(int tiles, float side = 4496.0f) {
        GameObject* go = scene->CreateGameObject("Generator");
        gen = go->AddComponent<TerrainArea2D>();
        // The noise must repeat over exactly the area's side, or opposite edges would get
        // different heights.
        gen->Noise.Period = side;
        area = scene->CreateGameObject("Area", go->transform())->AddComponent<TerrainArea>();
        // Centres the area on the origin in x and z: a side of 4496 runs from -2248 to 2248.
        area->Corner = {-side * 0.5f, -60.0f, -side * 0.5f};
        area->Size = side;
        area->TilesPerSide = tiles;
        area->TileResolution = 33;
        gen->TerrainAreas.emplace_back(area);
        GameObject* layerObject = scene->CreateGameObject("Layer", go->transform());
        auto* layer = layerObject->AddComponent<TerrainLayer>();
        // Items hang under the layer's object, where CollectItems finds them. Pure green and pure
        // red tints let a test tell the surface from the vertex colours.
        auto item = [&](const char* name, const char* tag, Color tint, float minSlope, float maxSlope) {
            auto* i =
                scene->CreateGameObject(name, layerObject->transform())->AddComponent<TerrainLayerItem>();
            i->ItemName = name;
            i->SurfaceTag = tag;
            i->Tint = tint;
            i->MinSlope = minSlope;
            i->MaxSlope = maxSlope;
        };
        item("Grass", "Grass", Color(0, 1, 0), 0, 30);
        // Slopes between 30 and 35 degrees lie in neither item's range, so tests use ground well
        // clear of that gap.
        item("Rock", "Rock", Color(1, 0, 0), 35, 90);
        // Runs after both items exist, since it gathers them into the layer.
        layer->CollectItems(false);
        gen->Layer = layer;
        return area;
    }
    float Height(float x, float z) const {
        // The tile holding the point, the upper edges of the area's last tiles included.
        int n = area->TilesPerSide;
        // A point on the far edge divides to n itself, one past the last tile: with four tiles of
        // 1124, x = 2248 gives 4, clamped to 3.
        int c = std::clamp(int((x - area->Corner.x) / area->TileSize()), 0, n - 1);
        int r = std::clamp(int((z - area->Corner.z) / area->TileSize()), 0, n - 1);
        return area->TileAt(c, r)->SampleHeight({x, 0, z});
    }

    // Both are null until Build has run, so Height may be called only after Build, and after the
    // tiles exist.
    TerrainArea2D* gen = nullptr;
    TerrainArea* area = nullptr;
};

TEST(TileableNoise, RepeatsOverItsPeriodOnBothAxes) {
    TileableNoise noise;
    noise.Period = 4496.0f;
    float lo = 1e9f, hi = -1e9f;
    // The steps do not divide the period, so the samples fall at varied places in the noise.
    for (float x = -2248.0f; x <= 2248.0f; x += 97.3f) {
        for (float z = -2248.0f; z <= 2248.0f; z += 211.1f) {
            float v = noise.Sample(x, z);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            EXPECT_NEAR(v, noise.Sample(x + 4496.0f, z), 1e-4f);
            EXPECT_NEAR(v, noise.Sample(x, z - 4496.0f), 1e-4f);
        }
        // Here x serves as the z coordinate, to compare the two edges of the world directly.
        EXPECT_NEAR(noise.Sample(-2248.0f, x), noise.Sample(2248.0f, x), 1e-5f);
    }
    // Constant noise would pass the checks above, so the values must also spread to both sides of
    // zero.
    EXPECT_LT(lo, -0.2f);
    EXPECT_GT(hi, 0.2f);
    EXPECT_LE(hi - lo, 2.5f);
}

TEST_F(Generator, TheWrappingWorldHasNoSeam) {
    Build(4);
    scene->Awaken();
    gen->Generate(true, 6);
    const float h = 2248.0f;
    const int last = area->TileResolution - 1;
    for (float t = -h; t < h; t += 37.0f) {
        EXPECT_NEAR(Height(-h, t), Height(h, t), 0.01f) << "x edge at z " << t;
        EXPECT_NEAR(Height(t, -h), Height(t, h), 0.01f) << "z edge at x " << t;
    }
    for (int tile = 0; tile < area->TilesPerSide; ++tile) {
        for (int k = 0; k <= last; ++k) {
            // Equal heights are not enough for a seamless look. A normal depends on the slope
            // around its sample, so at the world's edge it has to take in the ground on the
            // opposite side. `tile` serves as the row for the x edges and as the column for the z
            // edges.
            Vector3 west = area->TileAt(0, tile)->GetSampleNormal(0, k);
            Vector3 east = area->TileAt(area->TilesPerSide - 1, tile)->GetSampleNormal(last, k);
            EXPECT_LT((west - east).magnitude(), 0.01f) << "x edge, row " << k;
            Vector3 south = area->TileAt(tile, 0)->GetSampleNormal(k, 0);
            Vector3 north = area->TileAt(tile, area->TilesPerSide - 1)->GetSampleNormal(k, last);
            EXPECT_LT((south - north).magnitude(), 0.01f) << "z edge, column " << k;
        }
    }
}

TEST_F(Generator, InnerTileEdgesMatchInHeightAndNormal) {
    Build(3);
    scene->Awaken();
    gen->Generate(true, 6);
    const int last = area->TileResolution - 1;
    for (int k = 0; k <= last; ++k) {
        // Neighbours each store their own copy of the shared edge: column 32 of `a` and column 0
        // of `b` are the same points. In a 3 x 3 area `b` is the middle tile, with neighbours on
        // all four sides.
        Terrain* a = area->TileAt(0, 1);
        Terrain* b = area->TileAt(1, 1);
        EXPECT_FLOAT_EQ(a->terrainData->GetHeight(last, k), b->terrainData->GetHeight(0, k));
        EXPECT_LT((a->GetSampleNormal(last, k) - b->GetSampleNormal(0, k)).magnitude(), 1e-4f);
    }
}

TEST_F(Generator, MeshNormalsAreTheSampleNormalsAcrossLinkedEdges) {
    Build(2);
    scene->Awaken();
    gen->Generate(true, 6);
    const int res = area->TileResolution;
    // Two opposite corner tiles, so between them inner edges on all four sides are covered.
    for (Terrain* tile : {area->TileAt(0, 0), area->TileAt(1, 1)}) {
        const auto mesh = tile->GetComponent<MeshFilter>()->mesh;
        mesh->EnsureArrays();  // built at the first draw otherwise
        ASSERT_EQ(mesh->normals.size(), std::size_t(res * res));
        for (int y = 0; y < res; ++y)
            for (int x = 0; x < res; ++x)
                EXPECT_LT((mesh->normals[std::size_t(y * res + x)] - tile->GetSampleNormal(x, y)).magnitude(),
                          1e-6f)
                    << x << ", " << y;
        EXPECT_TRUE(mesh->uv.empty()) << "untextured ground needs no texture coordinates";
    }
    Terrain* textured = area->TileAt(1, 0);
    textured->materialTemplate = std::make_shared<Material>(Shader::Find("Standard"));
    textured->materialTemplate->SetTexture("_MainTex", std::make_shared<Texture2D>(2, 2));
    // The texture arrives after the mesh was built, so Flush has to rebuild it before texture
    // coordinates can appear.
    textured->Flush();
    const auto texturedMesh = textured->GetComponent<MeshFilter>()->mesh;
    texturedMesh->EnsureArrays();
    const auto& uv = texturedMesh->uv;
    ASSERT_EQ(uv.size(), std::size_t(res * res));
    // The last vertex is the far corner in both directions, so the coordinates span the whole tile
    // once.
    EXPECT_EQ(uv.back(), Vector2(1.0f, 1.0f));
}

TEST_F(Generator, AnAreaNotShownIsGeneratedWhenFirstShown) {
    Build(2);
    // Hidden before Awaken, so the area has not been shown when Generate is called.
    area->gameObject()->SetActive(false);
    scene->Awaken();
    gen->Generate(true, 6);
    EXPECT_TRUE(gen->IsDeferred(*area));
    EXPECT_EQ(gen->TilesDone(), 0);
    // The tile objects exist already; only their heights, colours and meshes wait.
    ASSERT_EQ(area->Tiles.size(), 4u);
    EXPECT_EQ(area->TileAt(1, 1)->GetComponent<MeshFilter>(), nullptr) << "no mesh yet";

    area->gameObject()->SetActive(true);
    EXPECT_FALSE(gen->IsDeferred(*area));
    // Showing the area does the waiting work at once, as no frame is run in between.
    EXPECT_EQ(gen->TilesDone(), 4);
    const Terrain* tile = area->TileAt(1, 1);
    ASSERT_NE(tile->GetComponent<MeshFilter>(), nullptr);
    // Equal revisions mean the mesh was built from the final heights, not from an earlier state.
    EXPECT_EQ(tile->builtRevision(), tile->terrainData->revision());
    EXPECT_EQ(tile->terrainData->colors.size(), std::size_t(33 * 33)) << "painted";
    EXPECT_NE(tile->terrainData->GetHeight(16, 16), 0.0f) << "shaped by the noise";
    area->gameObject()->SetActive(false);
    area->gameObject()->SetActive(true);
    EXPECT_EQ(gen->TilesDone(), 4) << "once";
}

TEST_F(Generator, GroundLiesFlatUnderRoadsDiscsAndLeavesRoomForHollows) {
    Build(2, 1000.0f);
    TerrainShaping& s = area->Shaping;
    s.Roads.push_back({{{-400, 3, -100}, {400, 3, -100}}, 4.0f});
    s.FlatDiscs.push_back({{200, -2, 250}, 12.0f});
    s.Hollows.push_back({{-250, 0, 250}, 80.0f, 9.0f});
    gen->Amplitude = 60.0f;
    // 128 steps over a 500 m tile make about 3.9 m each. It has to be set before Generate samples
    // the ground.
    area->TileResolution = 129;  // samples about 4 m apart, finer than the shoulder
    scene->Awaken();
    gen->Generate(true, 6);
    // Stays 20 m inside the road's ends, and the odd step lands between samples as well as on
    // them. With an amplitude of 60, the ground would not be level here without the shaping.
    for (float x = -380; x <= 380; x += 7.7f) {
        EXPECT_NEAR(Height(x, -100), 3.0f - s.Sink, 1e-3f) << x;
        // The flat strip reaches past the road's 4 m by the shoulder; this point is half a metre
        // inside that limit.
        EXPECT_NEAR(Height(x, -100 + 4 + s.Shoulder - 0.5f), 3.0f - s.Sink, 1e-3f) << "the shoulder, " << x;
    }
    EXPECT_NEAR(Height(200, 250), -2.0f - s.Sink, 1e-3f);
    // Only an upper bound: the hollow needs room 9 m deep, and lower ground does no harm.
    EXPECT_LE(Height(-250, 250), -9.0f + 0.2f) << "the hollow's floor";
}

TEST_F(Generator, TilesAreCollidersAndMeshesTaggedByTheirSurface) {
    Build(2, 600.0f);
    gen->Amplitude = 0.0f;  // flat: grass everywhere
    scene->Awaken();
    gen->Generate(true, TerrainArea2D::OutputHeights | TerrainArea2D::OutputLayers);
    Terrain* tile = area->TileAt(1, 0);
    EXPECT_EQ(tile->gameObject()->tag, "Grass");
    auto* collider = tile->GetComponent<TerrainCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->resolution, 33);
    auto* filter = tile->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    filter->mesh->EnsureArrays();
    ASSERT_EQ(filter->mesh->colors.size(), 33u * 33u);
    EXPECT_GT(filter->mesh->colors[0].g, 0.8f);
    EXPECT_LT(filter->mesh->colors[0].r, 0.1f);

    // A cliff: steep samples turn to rock, and a tile mostly of it is tagged so.
    TerrainData& data = *tile->terrainData;
    std::vector<float> cliff(33 * 33);
    for (int r = 0; r < 33; ++r)
        for (int c = 0; c < 33; ++c) cliff[std::size_t(r * 33 + c)] = float(c) * 9.0f;
    // Samples lie 300 / 32 = 9.375 m apart and rise 9 m each, a slope of about 44 degrees, within
    // the rock's range.
    data.SetAllHeights(cliff);
    gen->Generate(true, TerrainArea2D::OutputLayers);
    EXPECT_EQ(tile->gameObject()->tag, "Rock");
    filter->mesh->EnsureArrays();
    // The middle sample has cliff all around it, away from the flat neighbouring tiles.
    EXPECT_GT(filter->mesh->colors[33 * 16 + 16].r, 0.8f);
    // With zero amplitude, regenerating the heights would have flattened the cliff.
    EXPECT_FLOAT_EQ(data.GetHeight(32, 0), 32 * 9.0f) << "layers alone keep the heights";
}

TEST_F(Generator, SpreadOverFramesGivesTheSameGroundInShortSlices) {
    Build(4);
    gen->FrameBudgetMilliseconds = 1.0f;
    scene->Awaken();
    gen->Generate(true, 6);
    std::vector<float> instant;
    // Copies the heights out, because the tiles are replaced before the second run.
    for (const Ref<Terrain>& t : area->Tiles) {
        const auto& h = t->terrainData->Heights();
        instant.insert(instant.end(), h.begin(), h.end());
    }
    area->CreateTerrains();
    RunFrames(1);  // the old tiles go at the end of the frame
    gen->Generate(false, 6);
    EXPECT_TRUE(gen->IsGenerating());
    int frames = 0;
    // The cap turns a generation that never ends into a failed check instead of a hang.
    while (gen->IsGenerating() && frames < 1000) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_FALSE(gen->IsGenerating());
    EXPECT_GT(gen->FramesUsed(), 1);
    EXPECT_EQ(gen->TilesDone(), 16);
    std::vector<float> spread;
    for (const Ref<Terrain>& t : area->Tiles) {
        const auto& h = t->terrainData->Heights();
        spread.insert(spread.end(), h.begin(), h.end());
    }
    // Compared exactly: where the work is cut between frames must not change a single height.
    EXPECT_EQ(spread, instant);
}

TEST_F(Generator, NothingToGenerateIsNoWork) {
    Build(2, 600.0f);
    gen->TerrainAreas.clear();
    // A null entry must be skipped in both modes, and the built area, no longer listed, must get
    // no tiles.
    gen->TerrainAreas.emplace_back(nullptr);
    scene->Awaken();
    gen->Generate(true, 6);
    gen->Generate(false, 6);
    EXPECT_FALSE(gen->IsGenerating());
    EXPECT_EQ(gen->TilesDone(), 0);
    EXPECT_FALSE(area->HasTiles());
}

}  // namespace
}  // namespace sdk
