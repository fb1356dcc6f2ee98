#pragma once
// The scene the app runs: map 0 with its traffic on generated terrain, a police marker driving the
// ring road (its siren on half the time, so traffic can be seen giving way),
// a camera following it, and the platform services.
#include <memory>

#include "content/traffic/traffic_demo.hpp"
#include "content/world/world_content.hpp"
#include "engine/core/scene.hpp"

namespace content {

struct TrafficScene {
    std::unique_ptr<engine::Scene> World;
    TrafficDemo Demo;
    WorldContent Surroundings;  // terrain, lake and props

    // Built and awake, with the traffic filled.
    static TrafficScene Build(int cars = TrafficDemo::Cars);
};

}  // namespace content
