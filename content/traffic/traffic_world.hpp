#pragma once
// The traffic of the game's scene: the traffic manager with the road
// networks of maps 0 and 1, the five car templates, impact sounds and sparks.
#include <array>

#include "content/traffic/road_graph.hpp"
#include "content/traffic/road_network_builder.hpp"
#include "content/traffic/traffic_layers.hpp"
#include "engine/core/scene.hpp"
#include "game/traffic/traffic_lane_manager.hpp"

namespace content {

struct TrafficWorld {
    game::TrafficLaneManager* Manager = nullptr;
    engine::GameObject* Root = nullptr;
    TrafficLayers Layers;
    engine::GameObject* Roads[2] = {nullptr, nullptr};  // each map's road network
    // Lanes, junctions and lane length per map, for reports.
    int LaneCount[2] = {0, 0};
    int JunctionCount[2] = {0, 0};
    float LaneLength[2] = {0.0f, 0.0f};

    // Builds it into the scene (awakened with the scene, or at once when the
    // scene is already awake). Surfaces can be left out for data-only runs.
    static TrafficWorld Add(engine::Scene& scene, bool withSurfaces = true);
    // The same over other road graphs, e.g. a network larger than the game's
    // for measuring how traffic scales.
    static TrafficWorld Add(engine::Scene& scene, std::array<RoadGraph, 2> maps, bool withSurfaces = true);

    // Both maps lie over the same ground: only one map's roads may be active.
    void ShowMap(int map) const;

    // The level-entry fill: spawns until `target` cars exist, giving up after
    // `maxAttempts` tries. Returns the number of cars.
    static int Fill(game::TrafficLaneManager& manager, int target, int maxAttempts = 100000);
};

}  // namespace content
