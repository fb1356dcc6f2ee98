#pragma once
// The world around the roads: both maps' terrain, their scenery (map 0's
// city, map 1's countryside), the props beside their roads, and the
// per-layer draw distances of the main camera.
#include "content/traffic/traffic_world.hpp"
#include "content/world/city_dressing.hpp"
#include "content/world/world_props.hpp"
#include "content/world/world_terrain.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "game/world/limit_render_distance.hpp"

namespace content {

struct WorldContent {
    WorldTerrain Terrain;
    WorldProps Props[2];
    CityDressing Scenery[2];

    // Both maps lie over the same ground: activates one map's terrain, scenery and props only
    // (the game scene does this with its map roots instead).
    void ShowMap(int map) const;

    // While the scene is being built (the limits are read when the camera awakes).
    static game::LimitRenderDistance* AddRenderLimits(engine::GameObject& camera);
    // Into a scene (awake or being built) that holds the traffic's road networks. Spawn points: per map.
    static WorldContent Add(engine::Scene& scene, const TrafficWorld& traffic,
                            const std::vector<Vector3> spawnPoints[2], bool instantTerrain);
};

}  // namespace content
