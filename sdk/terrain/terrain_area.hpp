#pragma once
// A square of landscape tiles: TilesPerSide x TilesPerSide tiles of
// TileResolution samples each, covering Size x Size from Corner. Neighbouring
// tiles share their edge samples. A wrapping area links its opposite edges
// as neighbours too, so a world that repeats has no seam.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/vector3.hpp"
#include "engine/terrain/terrain.hpp"
#include "sdk/terrain/terrain_shaping.hpp"

namespace engine {
class Material;
}

namespace sdk {

class TerrainArea : public engine::Component {
public:
    engine::Vector3 Corner{-2248.0f, -60.0f, -2248.0f};  // y: the tiles' base height
    float Size = 4496.0f;
    int TilesPerSide = 16;
    int TileResolution = 33;
    float HeightRange = 200.0f;  // the tiles' size.y: heights above Corner.y they can hold
    bool Wrap = true;
    float Relief = 1.0f;  // scales the open ground's heights: gentle under a city, hills in the country
    int TileLayer = 0;
    std::shared_ptr<engine::Material> TileMaterial;
    TerrainShaping Shaping;
    // The tiles' far detail (Terrain::detailDistances): each frame every tile
    // draws the level its distance from the main camera allows.
    std::vector<float> DetailDistances;

    // Row-major: index row * TilesPerSide + column; row grows along +Z.
    std::vector<engine::Ref<engine::Terrain>> Tiles;

    // Set by a generator that left this area for later: runs (once) when the area is first enabled.
    std::function<void(TerrainArea&)> GenerateWhenShown;

    // Replaces the tiles with new flat ones (heights at Corner.y), linked to their neighbours.
    void CreateTerrains();
    bool HasTiles() const { return !Tiles.empty(); }
    engine::Terrain* TileAt(int column, int row) const;
    float TileSize() const { return Size / float(TilesPerSide); }
    float SampleStep() const { return TileSize() / float(TileResolution - 1); }

    void OnEnable() override;
    void LateUpdate() override;
};

}  // namespace sdk
