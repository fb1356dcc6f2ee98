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

}  // namespace

game::LimitRenderDistance* WorldContent::AddRenderLimits(GameObject& camera) {
    EnsureLayer("Props");
    TrafficLayers::Register();
    auto* limits = camera.AddComponent<game::LimitRenderDistance>();
    limits->RenderLimitData = {{"Props", kPropDistance}, {"Traffic", kTrafficDistance}};
    return limits;
}

WorldContent WorldContent::Add(Scene& scene, const TrafficWorld& traffic,
                               const std::vector<Vector3> spawnPoints[2], bool instantTerrain) {
    WorldContent out;
    std::vector<WorldTerrain::MapInput> maps(2);
    RoadGraph graphs[2] = {TrafficMaps::Map0(), TrafficMaps::Map1()};
    Vector3 centres[2] = {Vector3::zero(), TrafficMaps::Map1Origin};
    for (int m = 0; m < 2; ++m) {
        const game::MapTrafficData* data = traffic.Manager && int(traffic.Manager->TrafficData.size()) > m
                                               ? &traffic.Manager->TrafficData[std::size_t(m)]
                                               : nullptr;
        maps[std::size_t(m)] = {data, graphs[m], centres[m], spawnPoints[m], m == 0};
    }
    out.Terrain = WorldTerrain::Add(scene, maps, instantTerrain);
    for (int m = 0; m < 2; ++m) {
        if (!maps[std::size_t(m)].Traffic) continue;
        float drop = out.Terrain.Areas[std::size_t(m)]->Shaping.Sink;
        out.Props[m] =
            WorldProps::Add(scene, *maps[std::size_t(m)].Traffic, graphs[m].LaneSpacing, drop, kPropSpacing);
    }
    return out;
}

}  // namespace content
