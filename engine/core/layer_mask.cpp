/*
 * Keeps one table of 32 layer names for the whole process and turns names into layer numbers or
 * bit masks. An empty string marks an unnamed layer.
 */
#include "engine/core/layer_mask.hpp"

#include "engine/core/debug.hpp"

namespace engine {
namespace {

std::array<std::string, 32> DefaultNames() {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = DefaultNames();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed slot, layer 3 in the default
    // table.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < 32; ++i) {
        // If two layers share a name, the lower number wins.
        if (n[i] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? Names()[layer] : std::string();
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        // Unknown names add no bit. "Default" and "UI" are layers 0 and 5, giving 1 | 32 = 33.
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) {
        Debug::LogError("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is out of range");
        return;
    }
    Names()[layer] = std::move(name);
}

void LayerMask::ResetNames() {
    Names() = DefaultNames();
}

}  // namespace engine
