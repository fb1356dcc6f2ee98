#pragma once
// Turns a road graph into what traffic and the player drive on: a lane curve
// object per lane with its headings, the traffic records (ordinary roads for
// the graph's edges, intersection roads with wait flags for junctions), and
// road surfaces with colliders on the "Road" layer.
#include "content/traffic/road_graph.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "game/traffic/map_traffic_data.hpp"

namespace content {

struct BuiltRoadNetwork {
    game::MapTrafficData Traffic;
    engine::GameObject* Root = nullptr;
    int JunctionCount = 0;
    int LaneCount = 0;
    float TotalLaneLength = 0.0f;  // as traffic measures lanes
};

class RoadNetworkBuilder {
public:
    // Surfaces are optional so data-only users (benchmarks) skip the meshes.
    static BuiltRoadNetwork Build(engine::Scene& scene, const RoadGraph& graph, const std::string& name,
                                  bool withSurfaces = true);
};

}  // namespace content
