/*
 * Turns layer names into indices, claiming an unnamed index the first time a name is asked for, so
 * registering again yields the same numbers.
 */
#include "content/traffic/traffic_layers.hpp"

#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/layer_mask.hpp"

namespace content {

int EnsureLayer(const char* name) {
    int layer = engine::LayerMask::NameToLayer(name);
    if (layer >= 0) return layer;
    for (int i = 8; i < 32; ++i) {
        if (engine::LayerMask::LayerToName(i).empty()) {
            engine::LayerMask::SetLayerName(i, name);
            return i;
        }
    }
    engine::Debug::LogError(std::string("Layers: no free layer for '") + name + "'");
    // Layer 0 is still a valid shift count for a mask, which -1 would not be.
    return 0;
}

TrafficLayers TrafficLayers::Register() {
    TrafficLayers l;
    l.Player = EnsureLayer("Player");
    l.Bike = EnsureLayer("Bike");
    l.Road = EnsureLayer("Road");
    l.Traffic = EnsureLayer("Traffic");
    return l;
}

}  // namespace content
