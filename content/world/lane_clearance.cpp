/*
 * Samples each lane's curve into points and files them in a horizontal grid of square cells, so a
 * query looks only at the cells around it. The grid is filled in the constructor, and both queries
 * read it, with Nearest going through NearestPoint. Distances ignore height and run to sampled
 * points, not to the curve between them.
 */
#include "content/world/lane_clearance.hpp"

#include <algorithm>
#include <cmath>

namespace content {

using engine::Vector3;

namespace {
constexpr float kStep = 3.0f;  // lane points this far apart
}

LaneClearance::LaneClearance(const game::MapTrafficData& map, float cell) : cell(cell) {
    for (const game::Road& road : map.RoadData) {
        for (const game::Lane& lane : road.Lanes) {
            game::LaneBezierHandler* curve = lane.Bezier.get();
            if (!curve) continue;
            // Both ends are sampled: a length of 10 gives 4 steps and 5 points. The minimum of 1
            // keeps a very short lane from dividing by zero.
            const int steps = std::max(1, int(std::ceil(curve->GetLength(16) / kStep)));
            for (int i = 0; i <= steps; ++i) {
                Vector3 p = curve->GetPosition(float(i) / float(steps), true);
                grid[Key(int(std::floor(p.x / cell)), int(std::floor(p.z / cell)))].push_back(p);
            }
        }
    }
}

bool LaneClearance::NearestPoint(Vector3 p, float reach, Vector3& out) const {
    const int cx = int(std::floor(p.x / cell)), cz = int(std::floor(p.z / cell));
    // Rounded up so the block covers the whole reach: 30 over cells of 24 gives 2, a block of 5 by
    // 5 cells.
    const int span = int(std::ceil(reach / cell));
    float best = reach * reach;
    bool found = false;
    for (int z = cz - span; z <= cz + span; ++z) {
        for (int x = cx - span; x <= cx + span; ++x) {
            auto it = grid.find(Key(x, z));
            if (it == grid.end()) continue;
            for (Vector3 q : it->second) {
                const float dx = q.x - p.x, dz = q.z - p.z, d = dx * dx + dz * dz;
                // Strict, so a point exactly at `reach` does not count, and `out` stays untouched
                // when nothing is nearer.
                if (d < best) {
                    best = d;
                    out = q;
                    found = true;
                }
            }
        }
    }
    return found;
}

float LaneClearance::Nearest(Vector3 p, float reach) const {
    Vector3 q;
    if (!NearestPoint(p, reach, q)) return reach;
    const float dx = q.x - p.x, dz = q.z - p.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace content
