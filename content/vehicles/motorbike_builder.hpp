#pragma once
// The roster's motorbikes, built from primitives: two wheels with tyres,
// rims and spokes, forks, frame, tank, seat, handlebar, exhaust, lights and
// a seated rider, with the BikeControl tuning, engine sounds, nitro
// exhausts, dust and the surface table. The police bike adds three siren
// sounds and flashing blue and red lights.
#include <string>

#include "content/traffic/traffic_layers.hpp"
#include "content/vehicles/vehicle_tuning.hpp"
#include "engine/core/prefab.hpp"
#include "game/vehicles/vehicle_data.hpp"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

struct MotorbikeBuilder {
    enum class Kind { Street, Police };

    // Surface tags of the world the motorbike rides on.
    static constexpr const char* StreetTag = "street";
    static constexpr const char* SandTag = "Sand";

    // Builds a motorbike at the origin (awake when the scene is) and returns
    // its roster entry.
    static game::VehicleData Build(engine::Scene& scene, Kind kind, const TrafficLayers& layers,
                                   const BikeTuning& tuning);
    // With the built-in tuning of that kind.
    static game::VehicleData Build(engine::Scene& scene, Kind kind, const TrafficLayers& layers);
    static const BikeTuning& TuningOf(const VehicleTuning& tuning, Kind kind) {
        return kind == Kind::Police ? tuning.PoliceBike : tuning.StreetBike;
    }
};

}  // namespace content
