#pragma once
// A top-down picture of a map's roads with the route the autopilot rode and
// where it crashed (red), refuelled (green) and unlocked a vehicle (yellow).
#include <string>
#include <vector>

#include "game/autopilot/autopilot.hpp"
#include "game/traffic/map_traffic_data.hpp"

namespace game {

struct ReportMap {
    static constexpr int Side = 1024;  // pixels

    // False with `error` set when the file cannot be written.
    static bool Write(const std::string& path, const MapTrafficData& map,
                      const std::vector<engine::Vector3>& route,
                      const std::vector<Autopilot::MapEvent>& events, std::string& error);
};

}  // namespace game
