#pragma once
// The scenery of both maps, batched by chunk: map 0's city blocks of
// buildings, its park and verge trees, street lights along the pavements and
// the petrol station on the quiet loop; map 1's trees and barns along the
// country roads. Places come from the lanes (kept clear of every one), so a
// new road layout is dressed without code changes.
#include <vector>

#include "engine/core/scene.hpp"
#include "game/traffic/map_traffic_data.hpp"
#include "sdk/terrain/terrain_shaping.hpp"

namespace content {

struct RoadGraph;

struct CityDressing {
    engine::GameObject* Root = nullptr;
    std::vector<engine::GameObject*> Chunks;
    int Buildings = 0;
    int Trees = 0;
    int Lights = 0;
    engine::GameObject* PetrolStation = nullptr;
    engine::GameObject* LakeSite =
        nullptr;  // where map 0's lake lies, reached across the grass from the loop

    // Footprints the city keeps clear of its lanes: the pavement's outer edge plus a margin.
    static constexpr float BuildingClearance = 7.0f;

    static CityDressing AddCity(engine::Scene& scene, const game::MapTrafficData& lanes,
                                const RoadGraph& graph);
    // The countryside's root at once; its trees and barns the first frame it is shown (`DressWhenShown`).
    static CityDressing AddCountryside(engine::Scene& scene, const game::MapTrafficData& lanes);
    static void DressCountryside(engine::Scene& scene, const game::MapTrafficData& lanes, CityDressing& out);
    // The flat ground the city stands on, and its petrol station's forecourt.
    static std::vector<sdk::TerrainShaping::Path> CityGround();
    static std::vector<sdk::TerrainShaping::Disc> CitySites();
};

}  // namespace content
