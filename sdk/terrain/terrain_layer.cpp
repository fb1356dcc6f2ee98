/*
 * Turns a point's height and slope into a colour. Each item's Weight is the product of two soft
 * bands, and Paint averages the tints by these weights while noting the strongest item.
 * CollectItems refills the item list that Paint reads and can trigger a repaint.
 */
#include "sdk/terrain/terrain_layer.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "sdk/terrain/terrain_area_2d.hpp"

namespace sdk {

using engine::Color;

namespace {

// 1 inside [lo, hi], falling to 0 over `fade` outside it.
float Band(float v, float lo, float hi, float fade) {
    if (v >= lo && v <= hi) return 1.0f;
    // With a band of 0 to 30 and a fade of 4, a value of 33 lies 3 outside and gives 1 - 3/4 =
    // 0.25.
    float d = v < lo ? lo - v : v - hi;
    return fade > 0.0f ? std::max(0.0f, 1.0f - d / fade) : 0.0f;
}

}  // namespace

float TerrainLayerItem::Weight(float height, float slope) const {
    return Band(height, MinHeight, MaxHeight, HeightFade) * Band(slope, MinSlope, MaxSlope, SlopeFade);
}

void TerrainLayer::CollectItems(bool refresh) {
    Items.clear();
    for (TerrainLayerItem* item : gameObject()->GetComponentsInChildren<TerrainLayerItem>())
        Items.emplace_back(item);
    if (!refresh) return;
    // Repaints only if the current generator uses this layer; heights stay as they are.
    if (TerrainArea2D* area = TerrainArea2D::Current(); area && area->Layer.get() == this)
        area->Generate(true, TerrainArea2D::OutputLayers);
}

Color TerrainLayer::Paint(float height, float slope, int& strongest) const {
    strongest = -1;
    float total = 0.0f, best = 0.0f;
    Color sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const TerrainLayerItem* item = Items[i].get();
        if (!item) continue;
        float w = item->Weight(height, slope);
        // The first live item is taken even at weight 0, so `strongest` stays -1 only when there
        // is none. Ties keep the earlier item.
        if (strongest < 0 || w > best) {
            best = w;
            strongest = int(i);
        }
        sum = Color(sum.r + item->Tint.r * w, sum.g + item->Tint.g * w, sum.b + item->Tint.b * w, 1.0f);
        total += w;
    }
    if (total <= 0.0f) {
        // Nothing claims the point: the first item's colour.
        return strongest >= 0 ? Items[std::size_t(strongest)]->Tint : Color::white();
    }
    return Color(sum.r / total, sum.g / total, sum.b / total, 1.0f);
}

}  // namespace sdk
