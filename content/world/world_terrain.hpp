#pragma once
// The maps' ground: one terrain generator with a terrain area per map, the
// grass, sand and rock layer it paints with, and map 0's lake. Each area
// lies flat under its map's roads (every lane, every junction) and around
// its spawn points, and wraps with the world, so it has no seam at the edge.
#include <optional>
#include <vector>

#include "content/traffic/road_graph.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "game/traffic/map_traffic_data.hpp"
#include "game/world/load_terrain_layer.hpp"
#include "sdk/terrain/terrain_area_2d.hpp"

namespace content {

struct WorldTerrain {
    // What one map's terrain is made around.
    struct MapInput {
        const game::MapTrafficData* Traffic = nullptr;  // its lanes
        RoadGraph Graph;                                // its junctions
        Vector3 Centre;                                 // of the map's square world
        std::vector<Vector3> SpawnPoints;
        std::optional<Vector3> LakeSite;                    // a lake in a hollow here
        std::vector<sdk::TerrainShaping::Path> FlatGround;  // more flat ground (a city's blocks)
        std::vector<sdk::TerrainShaping::Disc> FlatSites;   // and flat discs (a forecourt)
        float Relief = 1.0f;                                // scales the open ground's hills
        float Blend = 60.0f;                                // from flat ground back to the hills
    };

    static constexpr float WorldSide = 4496.0f;
    static constexpr float WaterDepth = 1.2f;  // of the lake's surface below its rim

    sdk::TerrainArea2D* Generator = nullptr;
    std::vector<sdk::TerrainArea*> Areas;  // one per map, in order
    game::LoadTerrainLayer* Loader = nullptr;
    engine::GameObject* Lake = nullptr;
    int TerrainLayer = -1;

    // Builds the generator into an awake scene; it generates in its first
    // frame, at once or spread over frames.
    static WorldTerrain Add(engine::Scene& scene, const std::vector<MapInput>& maps, bool instant);
    // The grass, sand and rock layer.
    static engine::Prefab LayerTemplate();
    // Flat under every lane and junction, and around the spawn points.
    static sdk::TerrainShaping ShapingFor(const MapInput& map);
    // How far `site` lies from the map's lanes and junctions.
    static float Clearance(const MapInput& map, Vector3 site);
};

}  // namespace content
