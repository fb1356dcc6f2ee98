#pragma once
// The player's stand-in until the rideable vehicles exist: a car-sized
// marker that drives a closed route of the active map (map 0's ring road,
// map 1's outer loop), entered into the roster as its one vehicle, so the
// level flow places it, traffic monitors it and the camera follows it.
#include <vector>

#include "content/traffic/scripted_player_marker.hpp"
#include "engine/core/scene.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace content {

// Picks the route of the active map each time the vehicle is placed.
class StandInRoute : public engine::Component {
public:
    std::vector<std::vector<engine::Vector3>> Routes;  // index = map id
    std::vector<float> LaneOffsets;

    void OnEnable() override;
};

struct StandInVehicle {
    // The start of each map's route, facing along it.
    static engine::Vector3 SpawnPoint(int mapId);
    static engine::Quaternion SpawnRotation(int mapId);
    static std::vector<engine::Vector3> Route(int mapId);

    // Builds the (inactive) vehicle on `playerLayer` and its roster entry.
    static engine::GameObject* Add(engine::Scene& scene, game::VehicleManager& roster, int playerLayer);
};

}  // namespace content
