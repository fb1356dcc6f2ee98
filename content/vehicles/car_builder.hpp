#pragma once
// The roster's cars, built from primitives: a body and cabin with windows,
// bumpers, head and tail lights, four wheels with tyres and rims, on the car
// package (controller, four wheel colliders, damage, audio, tyre marks and
// smoke) with the game's car handler, input mapping, water reaction and
// nitro. The police car adds a light bar of flashing blue and red lamps and
// the three siren sounds.
#include "content/traffic/traffic_layers.hpp"
#include "content/vehicles/vehicle_tuning.hpp"
#include "game/vehicles/vehicle_data.hpp"

namespace engine {
class Scene;
}

namespace content {

struct CarBuilder {
    enum class Kind { Hatchback, Police };

    // Builds a car at the origin (awake when the scene is) and returns its roster entry.
    static game::VehicleData Build(engine::Scene& scene, Kind kind, const TrafficLayers& layers,
                                   const CarTuning& tuning);
    // With the built-in tuning of that kind.
    static game::VehicleData Build(engine::Scene& scene, Kind kind, const TrafficLayers& layers);
    static const CarTuning& TuningOf(const VehicleTuning& tuning, Kind kind) {
        return kind == Kind::Police ? tuning.PoliceCar : tuning.Hatchback;
    }
};

}  // namespace content
