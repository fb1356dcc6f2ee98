#include "content/world/world_terrain.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/traffic/traffic_layers.hpp"
#include "content/world/world_meshes.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "sdk/terrain/terrain_layer.hpp"

namespace content {

using namespace engine;

namespace {

// Half the width of ground kept flat along each lane's centre line; with the
// shoulder it covers the road strip, its kerb and the junction pads.
constexpr float kLaneHalfWidth = 2.5f;
// Lane curves are followed in steps about this long.
constexpr float kLaneStep = 12.0f;
constexpr float kLaneTolerance = 0.05f;
constexpr float kJunctionRadius = 20.0f;
constexpr float kSpawnRadius = 15.0f;
constexpr float kLakeDepth = 7.0f;
constexpr float kLakeWobble = 0.18f;
// Far tiles take every 2nd, 4th and 8th sample (17.6, 35 and 70 m apart) from
// these distances on: under the fog (180 to 650 m) the steps cannot be told apart.
constexpr std::array<float, 3> kDetailDistances{120.0f, 250.0f, 400.0f};

void AddItem(GameObject& root, const char* name, Color tint, const char* tag, float minHeight,
             float maxHeight, float minSlope, float maxSlope) {
    GameObject* go = root.scene()->CreateGameObject(name, root.transform());
    auto* item = go->AddComponent<sdk::TerrainLayerItem>();
    item->ItemName = name;
    item->Tint = tint;
    item->SurfaceTag = tag;
    item->MinHeight = minHeight;
    item->MaxHeight = maxHeight;
    item->MinSlope = minSlope;
    item->MaxSlope = maxSlope;
    item->HeightFade = 0.6f;
    item->SlopeFade = 5.0f;
}

std::vector<Vector3> LanePoints(const game::Lane& lane) {
    std::vector<Vector3> points;
    game::LaneBezierHandler* curve = lane.Bezier.get();
    if (!curve) return points;
    float length = curve->GetLength(16);
    int steps = std::max(1, int(std::ceil(length / kLaneStep)));
    for (int i = 0; i <= steps; ++i) points.push_back(curve->GetPosition(float(i) / float(steps), true));
    return points;
}

// Drops the points a straight line between their neighbours passes within
// kLaneTolerance of: a straight road becomes one segment, a bend keeps its shape.
std::vector<Vector3> Simplified(const std::vector<Vector3>& points) {
    if (points.size() < 3) return points;
    auto off = [](Vector3 p, Vector3 a, Vector3 b) {
        Vector3 ab = b - a;
        float t = Vector3::Dot(p - a, ab) / std::max(Vector3::Dot(ab, ab), 1e-6f);
        return Vector3::Distance(p, a + ab * std::clamp(t, 0.0f, 1.0f));
    };
    std::vector<Vector3> out{points.front()};
    std::size_t anchor = 0;
    for (std::size_t end = 2; end < points.size(); ++end) {
        bool straight = true;
        for (std::size_t k = anchor + 1; k < end && straight; ++k)
            straight = off(points[k], points[anchor], points[end]) <= kLaneTolerance;
        if (!straight) {
            anchor = end - 1;
            out.push_back(points[anchor]);
        }
    }
    out.push_back(points.back());
    return out;
}

void AddLake(WorldTerrain& out, Scene& scene, sdk::TerrainArea& area, const WorldTerrain::MapInput& map) {
    const Vector3 site = *map.LakeSite;
    const float clearance = WorldTerrain::Clearance(map, site);
    // Room for the bowl and the slope back up to the roads' flat ground.
    float radius = std::min(140.0f, clearance - 90.0f);
    if (radius < 30.0f) {
        Debug::LogWarning("WorldTerrain: no room for a lake (" + std::to_string(clearance) +
                          " m from the roads)");
        return;
    }
    area.Shaping.Hollows.push_back({site, radius, kLakeDepth, kLakeWobble, 0.7f});
    // The water stands where the bowl is WaterDepth below its rim; the disc
    // reaches the widest shore and the ground covers it where the shore is nearer.
    float waterRadius =
        radius * (1.0f + kLakeWobble) * std::sqrt(1.0f - WorldTerrain::WaterDepth / kLakeDepth);
    GameObject* lake = scene.CreateGameObject("Lake", area.transform());
    lake->tag = "Water";
    lake->layer = 4;  // "Water"
    lake->transform()->SetPosition(site - Vector3(0.0f, WorldTerrain::WaterDepth, 0.0f));
    lake->AddComponent<MeshFilter>()->mesh = WorldMeshes::Disc(waterRadius, 48);
    auto water = std::make_shared<Material>(Shader::Find("Standard"));
    water->name = "Lake Water";
    water->SetColor(Color(0.16f, 0.32f, 0.46f));
    water->SetFloat("_Glossiness", 0.85f);
    auto* renderer = lake->AddComponent<MeshRenderer>();
    renderer->SetMaterial(water);
    renderer->castShadows = false;
    auto* volume = lake->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {waterRadius * 1.6f, kLakeDepth, waterRadius * 1.6f};
    volume->center = {0.0f, -kLakeDepth * 0.5f, 0.0f};
    out.Lake = lake;
}

}  // namespace

// "Sand" is the terrain ground of the scene contract: the rider's crash
// volume does not judge touching it as an impact, so grass carries it too.
// Rock faces are obstacles like any other.
Prefab WorldTerrain::LayerTemplate() {
    return Prefab{"Terrain Layer", [](GameObject& root) {
                      root.AddComponent<sdk::TerrainLayer>();
                      AddItem(root, "Grass", Color(0.31f, 0.44f, 0.24f), "Sand", -1e6f, 1e6f, 0.0f, 27.0f);
                      AddItem(root, "Sand", Color(0.74f, 0.67f, 0.47f), "Sand", -1e6f, -0.9f, 0.0f, 28.0f);
                      AddItem(root, "Rock", Color(0.45f, 0.42f, 0.39f), "Rock", -1e6f, 1e6f, 29.0f, 90.0f);
                  }};
}

sdk::TerrainShaping WorldTerrain::ShapingFor(const MapInput& map) {
    sdk::TerrainShaping s;
    if (map.Traffic) {
        for (const game::Road& road : map.Traffic->RoadData) {
            for (const game::Lane& lane : road.Lanes) {
                std::vector<Vector3> points = Simplified(LanePoints(lane));
                if (!points.empty()) s.Roads.push_back({std::move(points), kLaneHalfWidth});
            }
        }
    }
    for (const RoadGraph::Node& node : map.Graph.Nodes)
        s.FlatDiscs.push_back({node.Position, kJunctionRadius});
    for (Vector3 spawn : map.SpawnPoints) s.FlatDiscs.push_back({spawn, kSpawnRadius});
    s.Roads.insert(s.Roads.end(), map.FlatGround.begin(), map.FlatGround.end());
    s.FlatDiscs.insert(s.FlatDiscs.end(), map.FlatSites.begin(), map.FlatSites.end());
    s.Blend = map.Blend;
    return s;
}

float WorldTerrain::Clearance(const MapInput& map, Vector3 site) {
    float nearest = 1e9f;
    auto consider = [&](Vector3 p) {
        const float ex = p.x - site.x, ez = p.z - site.z;
        nearest = std::min(nearest, ex * ex + ez * ez);
    };
    if (map.Traffic) {
        for (const game::Road& road : map.Traffic->RoadData)
            for (const game::Lane& lane : road.Lanes)
                for (Vector3 p : LanePoints(lane)) consider(p);
    }
    for (const RoadGraph::Node& node : map.Graph.Nodes) consider(node.Position);
    return std::sqrt(nearest);
}

WorldTerrain WorldTerrain::Add(Scene& scene, const std::vector<MapInput>& maps, bool instant) {
    WorldTerrain out;
    out.TerrainLayer = EnsureLayer("Terrain");
    GameObject* root = scene.CreateGameObject("Terrain Generator");
    out.Generator = root->AddComponent<sdk::TerrainArea2D>();
    auto ground = std::make_shared<Material>(Shader::Find("Standard"));
    ground->name = "Terrain";
    ground->SetColor(Color::white());
    ground->SetFloat("_Glossiness", 0.05f);
    // After the other opaque objects: the ground under roads, pavements and
    // buildings is then hidden before it is shaded.
    ground->SetRenderQueue(RenderQueue::AlphaTest);
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const MapInput& map = maps[m];
        GameObject* go = scene.CreateGameObject("Map " + std::to_string(m) + " Terrain", root->transform());
        auto* area = go->AddComponent<sdk::TerrainArea>();
        area->Corner = map.Centre + Vector3(-WorldSide * 0.5f, -60.0f, -WorldSide * 0.5f);
        area->Size = WorldSide;
        area->TileLayer = out.TerrainLayer;
        area->TileMaterial = ground;
        area->Shaping = ShapingFor(map);
        area->Relief = map.Relief;
        area->DetailDistances = {kDetailDistances.begin(), kDetailDistances.end()};
        if (map.LakeSite) AddLake(out, scene, *area, map);
        out.Generator->TerrainAreas.emplace_back(area);
        out.Areas.push_back(area);
    }
    out.Generator->Noise.Period = WorldSide;
    GameObject* loaderObject = scene.CreateGameObject("Terrain Loader", root->transform());
    out.Loader = loaderObject->AddComponent<game::LoadTerrainLayer>();
    out.Loader->terrainLayerTemplate = LayerTemplate();
    out.Loader->generateOnStart = true;
    out.Loader->instantGenerate = instant;
    return out;
}

}  // namespace content
