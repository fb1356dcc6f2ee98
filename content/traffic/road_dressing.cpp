/*
 * Turns a road's centre line into flat bands and kerb walls in a static batch. Add lays everything
 * out as sideways offsets from that line: positive offsets are the side of the forward direction,
 * negative ones the side of the reverse. Length and Stretch measure along the line, which lets
 * dashes and stop lines be cut out of it as shorter lines that still follow its bends.
 */
#include "content/traffic/road_dressing.hpp"

#include <algorithm>

namespace content {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kLift = 0.015f;  // paint above the asphalt
constexpr float kLine = 0.15f;   // width of a painted line
constexpr float kDash = 3.0f, kGap = 6.0f;
constexpr Color kWhite{0.93f, 0.93f, 0.88f, 1.0f};
constexpr Color kYellow{0.92f, 0.74f, 0.18f, 1.0f};
constexpr Color kPavement{0.6f, 0.59f, 0.56f, 1.0f};
constexpr Color kKerb{0.8f, 0.79f, 0.76f, 1.0f};

void Dashed(StaticBatch& batch, const std::vector<Vector3>& centre, float offset) {
    const float length = RoadDressing::Length(centre);
    // Dashes centred along the road, so both ends look alike.
    const float period = kDash + kGap;
    // A 32 m road gives int(29 / 9) + 1 = 4 dashes; they span 3 * 9 + 3 = 30 m, so the first
    // starts at 1 m. A road shorter than one dash still gets one, which Stretch trims to the road.
    const int count = std::max(0, int((length - kDash) / period) + 1);
    const float start = 0.5f * (length - (float(count - 1) * period + kDash));
    for (int i = 0; i < count; ++i) {
        const float a = start + float(i) * period;
        // Many small pieces, under a pixel wide past the detail distance: drawn near only.
        batch.AddBand(RoadDressing::Stretch(centre, a, a + kDash), offset - kLine * 0.5f,
                      offset + kLine * 0.5f, kLift, kWhite, StaticBatch::Reach::Near);
    }
}

}  // namespace

float RoadDressing::Length(const std::vector<Vector3>& points) {
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) total += Vector3::Distance(points[i - 1], points[i]);
    return total;
}

std::vector<Vector3> RoadDressing::Stretch(const std::vector<Vector3>& points, float from, float to) {
    std::vector<Vector3> out;
    float walked = 0.0f;
    for (std::size_t i = 1; i < points.size() && walked <= to; ++i) {
        const Vector3 a = points[i - 1], b = points[i];
        const float len = Vector3::Distance(a, b);
        // Repeated points would divide by zero in the Lerp fractions below.
        if (len <= 0.0f) continue;
        // Clips the wanted range to this segment. With points at 0, 10 and 20 m, the stretch from
        // 8 to 12 gives points at 8, 10 and 12: the start is added once, then the end of each
        // clipped piece.
        const float s0 = std::max(from, walked), s1 = std::min(to, walked + len);
        if (s1 >= s0) {
            if (out.empty()) out.push_back(Vector3::Lerp(a, b, (s0 - walked) / len));
            out.push_back(Vector3::Lerp(a, b, (s1 - walked) / len));
        }
        walked += len;
    }
    return out;
}

void RoadDressing::Add(StaticBatch& batch, const Edge& edge) {
    const std::vector<Vector3>& c = edge.Centre;
    if (c.size() < 2) return;
    // Width of one direction's lanes, without the margin that HalfWidth adds. Two lanes of 3.5
    // give 7, so the edge line runs from 7.05 to 7.2, the asphalt ends at 7.5 and a pavement
    // reaches 10.5.
    const float lanes = float(edge.LanesPerDirection) * edge.LaneSpacing;
    const float half = HalfWidth(edge.LanesPerDirection, edge.LaneSpacing);
    // Centre: a double yellow line between two-lane directions, a dashed white one otherwise.
    if (edge.LanesPerDirection >= 2) {
        batch.AddBand(c, -0.3f, -0.3f + kLine, kLift, kYellow);
        batch.AddBand(c, 0.3f - kLine, 0.3f, kLift, kYellow);
    } else {
        Dashed(batch, c, 0.0f);
    }
    for (int k = 1; k < edge.LanesPerDirection; ++k) {
        Dashed(batch, c, float(k) * edge.LaneSpacing);
        Dashed(batch, c, -float(k) * edge.LaneSpacing);
    }
    for (float side : {-1.0f, 1.0f})
        batch.AddBand(c, side > 0 ? lanes + 0.05f : -lanes - 0.05f - kLine,
                      side > 0 ? lanes + 0.05f + kLine : -lanes - 0.05f, kLift, kWhite);
    const float length = Length(c);
    // Each stop line covers only the lanes arriving at that end.
    if (edge.StopAtEnd) batch.AddBand(Stretch(c, length - 0.6f, length), 0.0f, lanes, kLift, kWhite);
    if (edge.StopAtStart) batch.AddBand(Stretch(c, 0.0f, 0.6f), -lanes, 0.0f, kLift, kWhite);
    if (!edge.Pavements) return;
    const float outer = half + PavementWidth;
    batch.AddBand(c, half, outer, KerbHeight, kPavement);
    batch.AddBand(c, -outer, -half, KerbHeight, kPavement);
    // The kerbs' faces are a pixel high past the detail distance: drawn near only.
    using Reach = StaticBatch::Reach;
    batch.AddWall(c, half, 0.0f, KerbHeight, false, kKerb, Reach::Near);
    batch.AddWall(c, -half, 0.0f, KerbHeight, true, kKerb, Reach::Near);
    // The outer faces start 0.4 below the road's level, and their flag is the opposite of the
    // inner face's on the same side.
    batch.AddWall(c, outer, -0.4f, KerbHeight, true, kPavement, Reach::Near);
    batch.AddWall(c, -outer, -0.4f, KerbHeight, false, kPavement, Reach::Near);
}

}  // namespace content
