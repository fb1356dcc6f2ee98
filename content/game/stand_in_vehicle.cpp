/*
 * Builds a box-shaped vehicle that follows a fixed route and enters it into the roster. Add stores
 * one route and one lane offset per map on the vehicle, then leaves it inactive. When the object
 * is enabled, StandInRoute copies the active map's pair into the marker and restarts it from the
 * beginning. The spawn functions work from the same routes and offsets, so the spawn point and the
 * driven lane agree.
 */
#include "content/game/stand_in_vehicle.hpp"

#include "content/traffic/traffic_maps.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "game/core/game_manager.hpp"

namespace content {

using namespace engine;

namespace {

constexpr float RingLaneOffset = 5.25f;  // the middle lane of the ring
constexpr float LoopLaneOffset = 1.75f;

}  // namespace

std::vector<Vector3> StandInVehicle::Route(int mapId) {
    if (mapId == 0) return TrafficMaps::RingPath();
    const Vector3 o = TrafficMaps::Map1Origin;
    // Corners of a 600 by 400 rectangle around the map's origin, in driving order. The first leg
    // runs along +x.
    return {o + Vector3{-300, 0, -200}, o + Vector3{300, 0, -200}, o + Vector3{300, 0, 200},
            o + Vector3{-300, 0, 200}};
}

Vector3 StandInVehicle::SpawnPoint(int mapId) {
    const std::vector<Vector3> route = Route(mapId);
    // The heading is taken from a point slightly further along the route than its first corner.
    const Vector3 dir = (TrafficMaps::RingPoint(route, 2.0f) - route[0]).normalized();
    const float offset = mapId == 0 ? RingLaneOffset : LoopLaneOffset;
    // Up crossed with the heading points sideways from the route. On map 1 the heading is +x, so
    // the offset goes towards -z and the spawn is at (-300, 0, -201.75) from the origin.
    return route[0] + Vector3::Cross(Vector3::up(), dir) * offset;
}

Quaternion StandInVehicle::SpawnRotation(int mapId) {
    const std::vector<Vector3> route = Route(mapId);
    return Quaternion::LookRotation(TrafficMaps::RingPoint(route, 2.0f) - route[0]);
}

void StandInRoute::OnEnable() {
    auto* marker = GetComponent<ScriptedPlayerMarker>();
    const game::GameManager* gm = game::GameManager::Instance;
    const int map = gm ? gm->ActiveMapID() : 0;
    // An id without a route leaves the marker as it was. This also covers an enable that comes
    // before Routes is filled.
    if (!marker || map < 0 || map >= static_cast<int>(Routes.size())) return;
    marker->Path = Routes[static_cast<std::size_t>(map)];
    marker->LaneOffset = LaneOffsets[static_cast<std::size_t>(map)];
    // Starting from zero on every enable keeps progress on an earlier route from carrying over.
    // Place comes last because it needs the new path and offset.
    marker->Distance = 0.0f;
    marker->Place();
}

GameObject* StandInVehicle::Add(Scene& scene, game::VehicleManager& roster, int playerLayer) {
    GameObject* root = scene.CreateGameObject("Stand-in Vehicle");
    root->layer = playerLayer;
    auto* marker = root->AddComponent<ScriptedPlayerMarker>();
    marker->Speed = 22.0f;
    auto* route = root->AddComponent<StandInRoute>();
    route->Routes = {Route(0), Route(1)};
    // Both lists are indexed by map id and must keep the same length and order, since OnEnable
    // checks only the size of Routes.
    route->LaneOffsets = {RingLaneOffset, LoopLaneOffset};

    GameObject* body = scene.CreateGameObject("Body", root->transform());
    body->layer = playerLayer;
    body->transform()->SetLocalPosition({0, 0.8f, 0});
    body->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box({1.9f, 1.4f, 4.6f});
    auto paint = std::make_shared<Material>(Shader::Find("Standard"));
    paint->SetColor(Color(0.85f, 0.35f, 0.08f));
    // Marks the player's vehicle for the "highlight vehicle" effect.
    paint->stencil.comparison = CompareFunction::Always;
    paint->stencil.passOperation = StencilOp::Replace;
    // Wherever the body passes, 1 is written to the stencil buffer. The cabin's material does not
    // do this.
    paint->stencil.ref = 1;
    body->AddComponent<MeshRenderer>()->SetMaterial(paint);
    GameObject* cabin = scene.CreateGameObject("Cabin", root->transform());
    cabin->layer = playerLayer;
    cabin->transform()->SetLocalPosition({0, 1.75f, -0.3f});
    cabin->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box({1.7f, 0.6f, 2.2f});
    auto glass = std::make_shared<Material>(Shader::Find("Standard"));
    glass->SetColor(Color(0.15f, 0.2f, 0.28f));
    cabin->AddComponent<MeshRenderer>()->SetMaterial(glass);
    GameObject* eye = scene.CreateGameObject("First Person", root->transform());
    eye->transform()->SetLocalPosition({0, 1.7f, 0.4f});

    game::VehicleData entry;
    entry.BikeName = "Stand-in";
    entry.Container = root;
    entry.Camera3rdPersonTransform = root->transform();
    entry.Camera1stPersonTransform = eye->transform();
    entry.IsUnlocked = true;
    // push_back stores a copy, so the entry must be complete by now.
    roster.Vehicles.push_back(entry);
    root->SetActive(false);
    return root;
}

}  // namespace content
