#pragma once
// The 32 named layers and masks over them.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }
    static constexpr int Everything = ~0;

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // "" when the layer has no name or is out of range.
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names a layer (8 ... 31 are free for the game; 0 ... 7 are the engine's own).
    static void SetLayerName(int layer, std::string name);
    static void ResetNames();
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0;
    }
};

}  // namespace engine
