/*
 * Builds a square grid of terrain tiles and ties them together as neighbours. CreateTerrains makes
 * the tiles flat; their heights and paint come later from a generator, which may leave its work in
 * GenerateWhenShown for OnEnable to run. LateUpdate then passes the main camera's position to the
 * tiles so they can pick their level of detail. Tiles is the shared state, and TileAt is the
 * bounds-checked way into it.
 */
#include "sdk/terrain/terrain_area.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"

namespace sdk {

using namespace engine;

engine::Terrain* TerrainArea::TileAt(int column, int row) const {
    // Columns need their own check: with 16 tiles per side, column 16 of row 0 would otherwise
    // give index 16, the first tile of row 1.
    if (column < 0 || row < 0 || column >= TilesPerSide || row >= TilesPerSide) return nullptr;
    std::size_t k = std::size_t(row) * std::size_t(TilesPerSide) + std::size_t(column);
    return k < Tiles.size() ? Tiles[k].get() : nullptr;
}

void TerrainArea::OnEnable() {
    if (!GenerateWhenShown) return;
    // Taken out and cleared before the call, so the area no longer counts as deferred while its
    // generator runs, and a later enable does not run it again.
    auto generate = std::move(GenerateWhenShown);
    GenerateWhenShown = nullptr;
    generate(*this);
}

void TerrainArea::LateUpdate() {
    if (DetailDistances.empty()) return;
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Vector3 viewer = camera->transform()->position();
    for (const Ref<Terrain>& tile : Tiles)
        if (Terrain* t = tile.get()) t->ChooseDetail(viewer);
}

void TerrainArea::CreateTerrains() {
    // Checked before the old tiles are destroyed, so bad settings leave the area as it was. A
    // resolution of 1 would make SampleStep divide by zero.
    if (TilesPerSide < 1 || TileResolution < 2 || Size <= 0.0f) {
        Debug::LogError("TerrainArea.CreateTerrains on '" + name() + "': " + std::to_string(TilesPerSide) +
                        " tiles of " + std::to_string(TileResolution) + " samples over " +
                        std::to_string(Size));
        return;
    }
    for (Ref<Terrain>& old : Tiles) {
        if (Terrain* t = old.get()) Object::Destroy(t->gameObject());
    }
    Tiles.clear();
    Scene* scene = gameObject()->scene();
    const float tile = TileSize();
    for (int row = 0; row < TilesPerSide; ++row) {
        for (int column = 0; column < TilesPerSide; ++column) {
            GameObject* go = scene->CreateGameObject(
                "Tile " + std::to_string(column) + "," + std::to_string(row), transform());
            go->layer = TileLayer;
            go->transform()->SetPosition(Corner + Vector3(float(column) * tile, 0.0f, float(row) * tile));
            auto data = std::make_shared<TerrainData>();
            data->size = {tile, HeightRange, tile};
            data->SetHeightmapResolution(TileResolution);
            auto* terrain = go->AddComponent<Terrain>();
            terrain->terrainData = std::move(data);
            terrain->materialTemplate = TileMaterial;
            terrain->detailDistances = DetailDistances;
            Tiles.emplace_back(terrain);
        }
    }
    const int n = TilesPerSide;
    // Adding n keeps the remainder from going negative: with 16 tiles, column -1 becomes 15 and
    // column 16 becomes 0. Without Wrap, TileAt gives null beyond the edge.
    auto wrapped = [&](int c, int r) -> Terrain* {
        if (Wrap) return TileAt((c + n) % n, (r + n) % n);
        return TileAt(c, r);
    };
    // A second pass, because a tile's right and upper neighbours do not exist yet while the first
    // one creates it.
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            TileAt(column, row)
                ->SetNeighbors(wrapped(column - 1, row), wrapped(column, row + 1), wrapped(column + 1, row),
                               wrapped(column, row - 1));
        }
    }
}

}  // namespace sdk
