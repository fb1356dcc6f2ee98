#pragma once
// Loose props by the roads of a map (cones, barriers, crates, barrels),
// frozen until the player knocks them, under one UnfreezeManager. Places
// come from the lanes: beside the kerb lane halfway along long roads.
#include "engine/core/scene.hpp"
#include "game/traffic/map_traffic_data.hpp"
#include "game/world/unfreeze_manager.hpp"

namespace content {

struct WorldProps {
    game::UnfreezeManager* Manager = nullptr;
    int Count = 0;

    // `groundDrop`: how far the ground beside the road lies below the lanes.
    // `everyNth`: one group of props on every that many long roads.
    static WorldProps Add(engine::Scene& scene, const game::MapTrafficData& map, float laneSpacing,
                          float groundDrop, int everyNth);
};

}  // namespace content
