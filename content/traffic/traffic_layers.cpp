#include "content/traffic/traffic_layers.hpp"

#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/layer_mask.hpp"

namespace content {

namespace {

int Ensure(const char* name) {
    int layer = engine::LayerMask::NameToLayer(name);
    if (layer >= 0) return layer;
    for (int i = 8; i < 32; ++i) {
        if (engine::LayerMask::LayerToName(i).empty()) {
            engine::LayerMask::SetLayerName(i, name);
            return i;
        }
    }
    engine::Debug::LogError(std::string("TrafficLayers: no free layer for '") + name + "'");
    return 0;
}

}  // namespace

TrafficLayers TrafficLayers::Register() {
    TrafficLayers l;
    l.Player = Ensure("Player");
    l.Bike = Ensure("Bike");
    l.Road = Ensure("Road");
    l.Traffic = Ensure("Traffic");
    return l;
}

}  // namespace content
