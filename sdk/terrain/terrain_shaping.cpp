/*
 * Works out how roads, discs and hollows change the height of the open ground. SegmentsByTile
 * first sorts roads and discs into the tiles they can affect. A FlatGroundField then covers one
 * tile's samples: Add records the nearest flat ground for each sample, and Shape uses that record
 * to blend flat ground into open terrain. Add has to come before Shape, or the flat ground is left
 * out and only hollows count.
 */
#include "sdk/terrain/terrain_shaping.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sdk {

using engine::Vector3;

namespace {

float SmoothStep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float TerrainShaping::Hollow::RadiusToward(float dx, float dz) const {
    if (Wobble == 0.0f) return Radius;
    const float a = std::atan2(dz, dx);
    // The two shares add up to 1, so the radius stays within Radius * (1 +- Wobble): 80 to 120 for
    // a radius of 100 and a wobble of 0.2. Whole multiples of the angle make the shore meet itself
    // where atan2 jumps from pi to -pi.
    const float swell = 0.6f * std::sin(3.0f * a + Phase) + 0.4f * std::sin(5.0f * a + 2.3f * Phase);
    return Radius * (1.0f + Wobble * swell);
}

FlatGroundField::FlatGroundField(float x0_, float z0_, float step_, int columns_, int rows_)
    : x0(x0_),
      z0(z0_),
      step(step_),
      columns(columns_),
      rows(rows_),
      distance(std::size_t(columns_) * std::size_t(rows_), std::numeric_limits<float>::max()),
      height(std::size_t(columns_) * std::size_t(rows_), 0.0f) {}

void FlatGroundField::Add(const std::vector<TerrainShaping::Segment>& segments, float reach) {
    for (const TerrainShaping::Segment& seg : segments) AddSegment(seg.A, seg.B, seg.HalfWidth, reach);
}

std::vector<std::vector<TerrainShaping::Segment>> TerrainShaping::SegmentsByTile(Vector3 corner,
                                                                                 float tileSize, int tiles,
                                                                                 float wrapPeriod) const {
    std::vector<std::vector<Segment>> out(std::size_t(std::max(tiles, 0)) * std::size_t(std::max(tiles, 0)));
    if (tiles <= 0 || tileSize <= 0.0f) return out;
    const float reach = Shoulder + Blend;
    auto place = [&](Vector3 a, Vector3 b, float halfWidth) {
        const float e = halfWidth + reach;
        // Floor rather than a plain cast, which would turn -0.4 into tile 0. With tiles of 281 and
        // e = 78, a point 300 from the corner spans 222 to 378 and lands in columns 0 and 1.
        int c0 = int(std::floor((std::min(a.x, b.x) - e - corner.x) / tileSize));
        int c1 = int(std::floor((std::max(a.x, b.x) + e - corner.x) / tileSize));
        int r0 = int(std::floor((std::min(a.z, b.z) - e - corner.z) / tileSize));
        int r1 = int(std::floor((std::max(a.z, b.z) + e - corner.z) / tileSize));
        // A piece wholly outside the grid ends up with its first index above its last, so the
        // loops below skip it.
        c0 = std::max(c0, 0), r0 = std::max(r0, 0), c1 = std::min(c1, tiles - 1),
        r1 = std::min(r1, tiles - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                out[std::size_t(r) * std::size_t(tiles) + std::size_t(c)].push_back({a, b, halfWidth});
    };
    // Wrapping tries nine placements, the original and its eight shifted copies. With a period of
    // 4496, a road 5 units inside the right edge has a copy 5 units outside the left edge, whose
    // reach flattens the ground there too.
    const int wraps = wrapPeriod > 0.0f ? 1 : 0;
    for (int wx = -wraps; wx <= wraps; ++wx) {
        for (int wz = -wraps; wz <= wraps; ++wz) {
            const Vector3 shift(float(wx) * wrapPeriod, 0.0f, float(wz) * wrapPeriod);
            for (const Path& path : Roads) {
                for (std::size_t i = 0; i + 1 < path.Points.size(); ++i)
                    place(path.Points[i] + shift, path.Points[i + 1] + shift, path.HalfWidth);
                // A path with a single point has no pieces, so it is placed as a disc of its half
                // width.
                if (path.Points.size() == 1)
                    place(path.Points[0] + shift, path.Points[0] + shift, path.HalfWidth);
            }
            for (const Disc& disc : FlatDiscs) place(disc.Centre + shift, disc.Centre + shift, disc.Radius);
        }
    }
    return out;
}

void FlatGroundField::AddSegment(Vector3 a, Vector3 b, float halfWidth, float reach) {
    const float extent = halfWidth + reach;
    int c0 = std::max(0, int(std::floor((std::min(a.x, b.x) - extent - x0) / step)));
    int c1 = std::min(columns - 1, int(std::ceil((std::max(a.x, b.x) + extent - x0) / step)));
    int r0 = std::max(0, int(std::floor((std::min(a.z, b.z) - extent - z0) / step)));
    int r1 = std::min(rows - 1, int(std::ceil((std::max(a.z, b.z) + extent - z0) / step)));
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float lengthSq = ex * ex + ez * ez;
    for (int r = r0; r <= r1; ++r) {
        const float pz = z0 + float(r) * step;
        for (int c = c0; c <= c1; ++c) {
            const float px = x0 + float(c) * step;
            // The share of the way from A to B at which the line comes closest to the point. The
            // clamp rounds off the ends, and a segment of no length, as discs are, uses t = 0.
            float t = lengthSq > 0.0f ? ((px - a.x) * ex + (pz - a.z) * ez) / lengthSq : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            const float qx = a.x + ex * t - px, qz = a.z + ez * t - pz;
            const float d = std::sqrt(qx * qx + qz * qz) - halfWidth;
            std::size_t k = std::size_t(r) * std::size_t(columns) + std::size_t(c);
            // Compares distances to the edge, not the centre line, so a wide road can win over a
            // nearer narrow one. On a tie the earlier segment stays.
            if (d < distance[k]) {
                distance[k] = d;
                height[k] = a.y + (b.y - a.y) * t;
            }
        }
    }
}

float FlatGroundField::Shape(const TerrainShaping& s, int column, int row, float openHeight) const {
    const float px = x0 + float(column) * step, pz = z0 + float(row) * step;
    float h = openHeight;
    for (const TerrainShaping::Hollow& hollow : s.Hollows) {
        const float dx = px - hollow.Centre.x, dz = pz - hollow.Centre.z;
        const float r = std::sqrt(dx * dx + dz * dz) / std::max(hollow.RadiusToward(dx, dz), 1e-3f);
        // A bowl-shaped curve: with Depth 8 it lies 8 below Centre.y in the middle, 6 below at
        // half the radius, level with it at the radius and 10 above at 1.5 radii. Taking the
        // minimum means a hollow can lower the ground but not raise it.
        h = std::min(h, hollow.Centre.y - hollow.Depth + hollow.Depth * r * r);
    }
    std::size_t k = std::size_t(row) * std::size_t(columns) + std::size_t(column);
    // The largest float marks a point no segment has reached; it keeps the open or hollowed
    // height.
    if (k >= distance.size() || distance[k] == std::numeric_limits<float>::max()) return h;
    const float flat = height[k] - s.Sink;
    // With Shoulder 14 and Blend 60, the weight is 0 up to 14 beyond the edge, 0.5 at 44 and 1
    // from 74 on. Flat ground is applied after the hollows, so a road through a bowl keeps its own
    // height.
    const float w = SmoothStep01((distance[k] - s.Shoulder) / std::max(s.Blend, 1e-3f));
    return flat + (h - flat) * w;
}

}  // namespace sdk
