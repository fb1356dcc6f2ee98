#pragma once
// How far a point lies from the nearest lane of a map, from the lanes'
// points sorted into a grid: scenery keeps off the roads without knowing
// the road layout.
#include <unordered_map>
#include <vector>

#include "game/traffic/map_traffic_data.hpp"

namespace content {

class LaneClearance {
public:
    explicit LaneClearance(const game::MapTrafficData& map, float cell = 24.0f);
    // The horizontal distance to the nearest lane point, or `reach` when none lies within it.
    float Nearest(engine::Vector3 p, float reach) const;
    // The nearest lane point within `reach` (its height is the road's there); false when none.
    bool NearestPoint(engine::Vector3 p, float reach, engine::Vector3& out) const;

private:
    long long Key(int x, int z) const { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z); }
    float cell;
    std::unordered_map<long long, std::vector<engine::Vector3>> grid;
};

}  // namespace content
