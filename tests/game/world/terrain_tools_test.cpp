// The terrain tools: draw distances per layer, tile lookup and single
// heights, mesh bounds, neighbour links and the generator calls.
#include <gtest/gtest.h>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "game/world/create_terrain.hpp"
#include "game/world/edit_terrain.hpp"
#include "game/world/limit_render_distance.hpp"
#include "game/world/load_terrain_layer.hpp"
#include "game/world/mesh_bounds.hpp"
#include "game/world/not_editable.hpp"
#include "game/world/terrain_neighbors.hpp"
#include "sdk/terrain/terrain_area_2d.hpp"
#include "support/scene_fixture.hpp"

namespace game {
namespace {

using namespace engine;

// Each test builds its own objects, then calls Awaken, and runs frames only where the component
// does its work in a frame. Many checks sit between those two steps, so adding a frame or moving
// Awaken can change what a test proves.
class TerrainTools : public testing_support::SceneFixture {
protected:
    // Layer names are set through static calls and would outlive the scene, so "Props" and "Trees"
    // would still be known in later tests if they were not reset here.
    void TearDown() override {
        LayerMask::ResetNames();
        SceneFixture::TearDown();
    }
    // A current area with one terrain area of 2 x 2 tiles, 50 units each, 5 samples a side, from (10, 2, 20).
    sdk::TerrainArea* AddArea(bool createTiles) {
        // The area is a child of the generator and is also entered in its TerrainAreas list.
        GameObject* go = scene->CreateGameObject("Generator");
        area2d = go->AddComponent<sdk::TerrainArea2D>();
        auto* area = scene->CreateGameObject("Area", go->transform())->AddComponent<sdk::TerrainArea>();
        // With 100 units over 2 tiles, x runs 10, 60, 110 and z runs 20, 70, 120; tile (1, 1)
        // therefore starts at (60, 2, 70). The expected values in the tests below rest on these
        // numbers.
        area->Corner = {10, 2, 20};
        area->Size = 100;
        area->TilesPerSide = 2;
        area->TileResolution = 5;
        area->HeightRange = 50;
        area2d->TerrainAreas.emplace_back(area);
        // Without tiles the area is only described, which suits the tests where another component
        // has to make them.
        if (createTiles) area->CreateTerrains();
        return area;
    }
    static Prefab LayerTemplate(int items) {
        // The item count is captured by value because the builder runs later, when this function
        // has already returned.
        return Prefab{"Layer", [items](GameObject& root) {
                          root.AddComponent<sdk::TerrainLayer>();
                          for (int i = 0; i < items; ++i)
                              root.scene()
                                  ->CreateGameObject("Item", root.transform())
                                  ->AddComponent<sdk::TerrainLayerItem>();
                      }};
    }
    // Set by AddArea and null until then; the component belongs to the "Generator" object.
    sdk::TerrainArea2D* area2d = nullptr;
};

TEST_F(TerrainTools, RenderLimitsSetOnlyTheNamedLayers) {
    LayerMask::SetLayerName(8, "Props");
    LayerMask::SetLayerName(9, "Trees");
    GameObject* go = scene->CreateGameObject("Main Camera");
    auto* camera = go->AddComponent<Camera>();
    // A value that is neither a limit nor zero shows that all 32 entries are written: layers
    // without a limit must end at 0, not keep 77.
    camera->layerCullDistances.fill(77.0f);
    auto* limits = go->AddComponent<LimitRenderDistance>();
    // "Props" is listed twice on purpose. The later entry wins, so layer 8 ends at 150 and not at
    // 120.
    limits->RenderLimitData = {{"Props", 120.0f}, {"Trees", 300.0f}, {"Props", 150.0f}};
    scene->Awaken();
    EXPECT_EQ(limits->SelfCamera, camera);
    for (int layer = 0; layer < 32; ++layer) {
        float expected = layer == 8 ? 150.0f : layer == 9 ? 300.0f : 0.0f;
        EXPECT_EQ(camera->layerCullDistances[std::size_t(layer)], expected) << "layer " << layer;
    }
}

TEST_F(TerrainTools, RenderLimitsWithoutCameraOrWithAnUnknownLayerLogErrors) {
    // Both faults are set up in one scene, so the component without a camera must not keep the
    // other one from running.
    auto* lone = scene->CreateGameObject("No Camera")->AddComponent<LimitRenderDistance>();
    GameObject* go = scene->CreateGameObject("Camera");
    auto* camera = go->AddComponent<Camera>();
    go->AddComponent<LimitRenderDistance>()->RenderLimitData = {{"Nowhere", 50.0f}};
    scene->Awaken();
    EXPECT_EQ(lone->SelfCamera, nullptr);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "LimitRenderDistance was not attached to a camera!"));
    // Only the layer's name is looked for, so the rest of the message may change freely.
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "Nowhere"));
    for (float d : camera->layerCullDistances) EXPECT_EQ(d, 0.0f);
}

TEST_F(TerrainTools, TileLookupTakesLowerEdgesAndLeavesUpperOnes) {
    sdk::TerrainArea* area = AddArea(true);
    scene->Awaken();
    Terrain* first = area->TileAt(0, 0);
    // Each tile owns its lower edges but not its upper ones: x 60 is 10 + 50 and falls to tile (1,
    // 0), while x 110 is 10 + 100 and lies outside. The points have y 0 although the area lies at
    // y 2, so a point need not be on the ground to find its tile.
    struct Case {
        Vector3 point;
        Terrain* tile;
    } cases[] = {
        {{10, 0, 20}, area->TileAt(0, 0)},  // the area's corner is in
        {{59.99f, 0, 69.99f}, area->TileAt(0, 0)},
        {{60, 0, 20}, area->TileAt(1, 0)},  // upper x edge of the first tile
        {{10, 0, 70}, area->TileAt(0, 1)},  // upper z edge
        {{110, 0, 30}, nullptr},            // the area's upper edge
        {{30, 0, 120}, nullptr},
        {{9.99f, 0, 30}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditTerrain::GetTerrain(c.point), c.tile) << c.point.x << "," << c.point.z;
    // If TileAt returned null, the cases for tile (0, 0) would compare null with null and pass,
    // which this check rules out.
    EXPECT_NE(first, nullptr);
    // A point over no tile reads as -1, which callers can tell from the 0 of an untouched sample.
    EXPECT_EQ(EditTerrain::GetHeight({-500, 0, -500}), -1.0f);
    EditTerrain::SetHeight({-500, 0, -500}, 9.0f);  // nothing to write
}

TEST_F(TerrainTools, HeightsRoundToTheNearestSampleWithHalvesToEven) {
    sdk::TerrainArea* area = AddArea(true);
    scene->Awaken();
    // A reference to the tile's own data, so the edits below can be read at their sample without
    // going through EditTerrain.
    TerrainData& data = *area->TileAt(0, 0)->terrainData;
    // Column = dx / 50 * 5: dx 25 gives 2.5 (to 2), dx 35 gives 3.5 (to 4), dx 14 gives 1.4 (to 1).
    EditTerrain::SetHeight({10 + 25, 0, 20}, 7.0f);
    // World height 7 less the tile's y of 2 is stored as 5. Rounding halves up would have written
    // column 3 instead.
    EXPECT_FLOAT_EQ(data.GetHeight(2, 0), 5.0f) << "height minus the tile's y";
    EditTerrain::SetHeight({10 + 35, 0, 20 + 14}, 4.0f);
    // Column 3.5 goes to 4 and row 14 / 50 * 5 = 1.4 goes to 1; the stored height is 4 - 2 = 2.
    EXPECT_FLOAT_EQ(data.GetHeight(4, 1), 2.0f);
    // Reading does not add the tile's y back: the height set as 4 comes back as 2.
    EXPECT_FLOAT_EQ(EditTerrain::GetHeight({10 + 35, 0, 20 + 14}), 2.0f);
    // Column 1.4 goes to 1, which was never written. Rounding up would land on column 2 and read
    // the 5 stored above.
    EXPECT_FLOAT_EQ(EditTerrain::GetHeight({10 + 14, 0, 20}), 0.0f);
    // No frame has run since the edits, so the rebuild must happen within SetHeight itself.
    EXPECT_EQ(area->TileAt(0, 0)->builtRevision(), data.revision()) << "the tile rebuilds after an edit";
}

TEST_F(TerrainTools, MeshBoundsWidenTheSharedMesh) {
    // Both objects hold the same mesh, but only "Hill" carries MeshBounds, so "Other" gets the
    // widened bounds as well.
    auto mesh = MeshBuilder::Box({1, 1, 1});
    GameObject* a = scene->CreateGameObject("Hill");
    // The x and z scales differ so that a mix-up of the axes would show: the expected size has 20
    // for scale 2 and 30 for scale 3.
    a->transform()->SetLocalScale({2, 1, 3});
    a->AddComponent<MeshFilter>()->mesh = mesh;
    a->AddComponent<MeshBounds>();
    GameObject* b = scene->CreateGameObject("Other");
    b->AddComponent<MeshFilter>()->mesh = mesh;
    scene->CreateGameObject("Empty")->AddComponent<MeshBounds>();  // no mesh: nothing
    scene->Awaken();
    RunFrames(1);
    EXPECT_EQ(mesh->bounds.center, Vector3::zero());
    EXPECT_EQ(mesh->bounds.size(), Vector3(20, 4800, 30));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "Hill new bounds (20.0, 4800.0, 30.0)"));
}

TEST_F(TerrainTools, NeighboursAreLinkedWhenTheComponentFirstRuns) {
    // Two built tiles side by side, the east one a slope rising to the east.
    auto tile = [&](const char* name, Vector3 at, float rise) {
        // The heights are stored row by row, index r * 5 + c, and depend on the column alone. A
        // rise of 5 gives 0, 5, 10, 15, 20 from west to east in every row.
        GameObject* go = scene->CreateGameObject(name);
        go->transform()->SetPosition(at);
        auto* t = go->AddComponent<Terrain>();
        t->terrainData = std::make_shared<TerrainData>();
        t->terrainData->size = {40, 100, 40};
        t->terrainData->SetHeightmapResolution(5);
        std::vector<float> h(25);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) h[std::size_t(r * 5 + c)] = rise * float(c);
        t->terrainData->SetAllHeights(h);
        t->Flush();
        return t;
    };
    Terrain* own = tile("Tile", {0, 0, 0}, 0.0f);
    // The first tile is 40 wide and starts at x 0, so this one begins exactly at its east edge.
    Terrain* east = tile("East", {40, 0, 0}, 5.0f);
    // This neighbour has no terrain data, so linking must also cope with a tile that has no
    // heights.
    auto* north = scene->CreateGameObject("North")->AddComponent<Terrain>();
    // Only right and top are filled in; left and bottom stay unset and must come out as null.
    auto* links = own->gameObject()->AddComponent<TerrainNeighbors>();
    links->right = east;
    links->top = north;
    scene->Awaken();
    // Index 4 is row 0 * 5 + column 4, a vertex on the edge shared with the east tile. The mesh is
    // fetched anew on each call, so a mesh rebuilt or replaced in between is the one that gets
    // read.
    auto edgeNormal = [&] {  // column 4, row 0
        Mesh& mesh = *own->GetComponent<MeshFilter>()->mesh;
        mesh.EnsureArrays();
        return mesh.normals[4];
    };
    // Waking alone links nothing; the neighbours are set in the first frame, and the flat normal
    // here is the baseline for the check after it.
    EXPECT_EQ(own->rightNeighbor(), nullptr);
    EXPECT_EQ(edgeNormal(), Vector3::up()) << "a flat tile alone";
    RunFrames(1);
    EXPECT_EQ(own->rightNeighbor(), east);
    EXPECT_EQ(own->topNeighbor(), north);
    EXPECT_EQ(own->leftNeighbor(), nullptr);
    EXPECT_EQ(own->bottomNeighbor(), nullptr);
    // The neighbour climbs towards +x, so a normal that takes it into account tips towards -x. The
    // margin of 0.05 keeps rounding noise around 0 from passing.
    EXPECT_LT(edgeNormal().x, -0.05f) << "the edge normal leans away from the rising neighbour";
}

TEST_F(TerrainTools, NotEditableResetsItsObjectWhenSelected) {
    GameObject* go = scene->CreateGameObject("Authoring");
    // Position, rotation and scale all start away from their defaults, so a reset that misses one
    // of them is caught.
    go->transform()->SetPosition({3, 4, 5});
    go->transform()->SetEulerAngles({0, 40, 0});
    go->transform()->SetLocalScale({2, 2, 2});
    auto* marker = go->AddComponent<NotEditable>();
    scene->Awaken();
    marker->OnSelected();
    EXPECT_EQ(go->transform()->position(), Vector3::zero());
    EXPECT_EQ(go->transform()->rotation(), Quaternion::identity());
    EXPECT_EQ(go->transform()->localScale(), Vector3::one());
}

TEST_F(TerrainTools, CreateTerrainMakesTheFirstAreasTilesOncePerRequest) {
    auto* create = scene->CreateGameObject("Create")->AddComponent<CreateTerrain>();
    // The first request comes before there is any area, to show that it is dropped and not kept
    // waiting.
    create->createTerrain = true;
    scene->Awaken();
    RunFrames(1);  // no current area: nothing, and the flag is cleared
    EXPECT_FALSE(create->createTerrain);
    sdk::TerrainArea* area = AddArea(false);
    RunFrames(1);
    // An area now exists, but the earlier request was cleared, so this frame must leave it without
    // tiles.
    EXPECT_FALSE(area->HasTiles());
    create->createTerrain = true;
    RunFrames(1);
    EXPECT_FALSE(create->createTerrain);
    // The count is asserted because the next line reaches for tile (1, 1).
    ASSERT_EQ(area->Tiles.size(), 4u);
    EXPECT_EQ(area->TileAt(1, 1)->GetPosition(), Vector3(60, 2, 70));
}

TEST_F(TerrainTools, LoadTerrainLayerReplacesTheAreasLayerAndGenerates) {
    AddArea(false);
    auto* loader = scene->CreateGameObject("Loader")->AddComponent<LoadTerrainLayer>();
    loader->terrainLayerTemplate = LayerTemplate(3);
    // With both flags set, one frame is enough to put the layer in place and finish all four
    // tiles.
    loader->generateOnStart = true;
    loader->instantGenerate = true;
    scene->Awaken();
    RunFrames(1);
    sdk::TerrainLayer* first = area2d->Layer.get();
    ASSERT_NE(first, nullptr);
    Ref<sdk::TerrainLayer> firstHandle(first);  // taken while it lives: it is freed below
    EXPECT_EQ(first->Items.size(), 3u);
    EXPECT_EQ(area2d->TilesDone(), 4) << "generated in one go";
    EXPECT_FALSE(area2d->IsGenerating());

    loader->terrainLayerTemplate = LayerTemplate(1);
    loader->InstantiateTerrainLayer();
    RunFrames(1);
    // From here on the raw pointer `first` dangles; only the handle may be asked whether the layer
    // still exists.
    EXPECT_FALSE(static_cast<bool>(firstHandle)) << "the old layer's object is destroyed";
    ASSERT_NE(area2d->Layer.get(), nullptr);
    EXPECT_EQ(area2d->Layer->Items.size(), 1u);

    // A template without a layer changes nothing.
    sdk::TerrainLayer* kept = area2d->Layer.get();
    loader->terrainLayerTemplate = Prefab{"Plain", [](GameObject&) {}};
    loader->InstantiateTerrainLayer();
    // The template is refused before the current layer is given up, so the area is never left
    // without one.
    EXPECT_EQ(area2d->Layer.get(), kept);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "carries no terrain layer"));
}

}  // namespace
}  // namespace game
