#pragma once
// A terrain layer setup: the surfaces (items) the generator paints the
// ground with. Each item claims ground by height and slope; where several
// claim a point their colours blend by weight, and a tile takes the tag of
// the item that covers most of it.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/color.hpp"

namespace sdk {

class TerrainLayerItem : public engine::Component {
public:
    std::string ItemName = "Grass";
    engine::Color Tint{0.33f, 0.45f, 0.28f, 1.0f};
    std::string SurfaceTag = "Untagged";  // given to tiles this item covers most of
    // World heights and slopes (degrees) this item covers, with soft edges Fade wide.
    float MinHeight = -1e6f;
    float MaxHeight = 1e6f;
    float MinSlope = 0.0f;
    float MaxSlope = 90.0f;
    float HeightFade = 1.0f;
    float SlopeFade = 4.0f;

    // How much this item claims a point, 0 ... 1.
    float Weight(float height, float slopeDegrees) const;
};

class TerrainLayer : public engine::Component {
public:
    std::vector<engine::Ref<TerrainLayerItem>> Items;

    // Gathers the items on this object and below it, in order. With refresh,
    // the current area repaints its tiles with them.
    void CollectItems(bool refresh);

    // The blended colour at a point and the index of the strongest item (-1 without items).
    engine::Color Paint(float height, float slopeDegrees, int& strongest) const;
};

}  // namespace sdk
