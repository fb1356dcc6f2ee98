/*
 * Puts the terrain, scenery and props of two maps into a scene, sets how far the camera draws
 * props and traffic, and switches between the maps. Add fills one input per map from the traffic
 * data and the road graphs, builds both terrains in one call, then adds scenery and props. A map
 * without traffic data still gets terrain but neither of the other two. ShowMap works from the
 * handles kept in the returned struct.
 */
#include "content/world/world_content.hpp"

#include "content/traffic/traffic_layers.hpp"
#include "content/traffic/traffic_maps.hpp"

namespace content {

using namespace engine;

namespace {

// Props are small: past this they are specks. Traffic cars are drawn farther.
constexpr float kPropDistance = 180.0f;
constexpr float kTrafficDistance = 450.0f;
// One group of props on every that many long roads.
constexpr int kPropSpacing = 3;
// The city stands on gentle ground; the countryside rolls over hills.
constexpr float kCityRelief = 0.7f, kCountryRelief = 2.0f;
constexpr float kCountryBlend = 110.0f;

}  // namespace

game::LimitRenderDistance* WorldContent::AddRenderLimits(GameObject& camera) {
    EnsureLayer("Props");
    TrafficLayers::Register();
    auto* limits = camera.AddComponent<game::LimitRenderDistance>();
    // The names here must stay those of the layers the objects are put on: PropKit uses "Props"
    // too.
    limits->RenderLimitData = {{"Props", kPropDistance}, {"Traffic", kTrafficDistance}};
    return limits;
}

void WorldContent::ShowMap(int map) const {
    // A map other than 0 or 1 matches neither pass, so both are switched off.
    for (int m = 0; m < 2; ++m) {
        const bool on = m == map;
        if (m < int(Terrain.Areas.size()) && Terrain.Areas[std::size_t(m)])
            Terrain.Areas[std::size_t(m)]->gameObject()->SetActive(on);
        if (Scenery[m].Root) Scenery[m].Root->SetActive(on);
        if (Props[m].Manager) Props[m].Manager->gameObject()->SetActive(on);
    }
}

WorldContent WorldContent::Add(Scene& scene, const TrafficWorld& traffic,
                               const std::vector<Vector3> spawnPoints[2], bool instantTerrain) {
    WorldContent out;
    std::vector<WorldTerrain::MapInput> maps(2);
    RoadGraph graphs[2] = {TrafficMaps::Map0(), TrafficMaps::Map1()};
    for (int m = 0; m < 2; ++m) {
        // Points into the manager's own list, so that list must not be resized during this call.
        // With one entry in it, map 1 gets null.
        const game::MapTrafficData* data = traffic.Manager && int(traffic.Manager->TrafficData.size()) > m
                                               ? &traffic.Manager->TrafficData[std::size_t(m)]
                                               : nullptr;
        WorldTerrain::MapInput& map = maps[std::size_t(m)];
        map.Traffic = data;
        map.Graph = graphs[m];
        map.Centre = Vector3::zero();  // both maps share the world's centre, where vehicles wrap
        map.SpawnPoints = spawnPoints[m];
    }
    maps[0].LakeSite = TrafficMaps::LakeSite;
    maps[0].FlatGround = CityDressing::CityGround();
    maps[0].FlatSites = CityDressing::CitySites();
    maps[0].Relief = kCityRelief;
    maps[1].Relief = kCountryRelief;
    maps[1].Blend = kCountryBlend;
    out.Terrain = WorldTerrain::Add(scene, maps, instantTerrain);
    if (maps[0].Traffic) out.Scenery[0] = CityDressing::AddCity(scene, *maps[0].Traffic, graphs[0]);
    if (maps[1].Traffic) out.Scenery[1] = CityDressing::AddCountryside(scene, *maps[1].Traffic);
    for (int m = 0; m < 2; ++m) {
        if (!maps[std::size_t(m)].Traffic) continue;
        // The terrain has one area per input in the same order, so m fits both. Sink lowers the
        // props from lane height to the ground.
        float drop = out.Terrain.Areas[std::size_t(m)]->Shaping.Sink;
        out.Props[m] =
            WorldProps::Add(scene, *maps[std::size_t(m)].Traffic, graphs[m].LaneSpacing, drop, kPropSpacing);
    }
    return out;
}

}  // namespace content
