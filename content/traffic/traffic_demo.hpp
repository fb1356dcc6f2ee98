#pragma once
// Map 0's roads and 200 traffic cars around a scripted player marker that
// drives the ring road, for showing traffic before the player's vehicles
// exist. The marker is a police car: its siren is on for 20 s of every 40,
// and traffic gives way to it while it is.
#include "content/traffic/scripted_player_marker.hpp"
#include "content/traffic/traffic_world.hpp"
#include "engine/core/scene.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace content {

struct TrafficDemo {
    TrafficWorld World;
    ScriptedPlayerMarker* Marker = nullptr;
    game::VehicleManager* Roster = nullptr;

    static constexpr int Cars = 200;

    // The scene must be awake: the fill spawns cars into it.
    static TrafficDemo Add(engine::Scene& scene, int cars = Cars);
};

}  // namespace content
