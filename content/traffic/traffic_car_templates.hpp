#pragma once
// The five traffic car templates, built from primitives: a body and cabin on
// the traffic layer with one box collider, four wheels that spin, a horn,
// and hazard-light models (lights off shown, lights on hidden below the car).
#include <vector>

#include "content/traffic/traffic_layers.hpp"
#include "engine/core/prefab.hpp"

namespace content {

class TrafficCarTemplates {
public:
    // Saloon, hatchback, van, lorry and taxi, each with wheels, windows, lamps and brake lights.
    static std::vector<engine::Prefab> All(const TrafficLayers& layers);
};

}  // namespace content
