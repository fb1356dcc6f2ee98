/*
 * Draws a square picture of the map from above and saves it as a PNG. Write samples the lanes into
 * points while gathering their bounds, fits a square around those bounds, and then paints lanes,
 * route and event marks in that order. Later paint covers earlier paint, so the order decides what
 * stays visible. The canvas turns world x and z into pixels and ignores height.
 */
#include "game/autopilot/report_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/png_codec.hpp"
#include "game/traffic/lane_bezier_handler.hpp"

namespace game {

using engine::Color32;
using engine::Vector3;

namespace {

constexpr Color32 kGround{34, 52, 36, 255};
constexpr Color32 kRoad{150, 150, 150, 255};
constexpr Color32 kRoute{70, 140, 255, 255};
constexpr Color32 kCrash{235, 50, 40, 255};
constexpr Color32 kRefuel{60, 220, 90, 255};
constexpr Color32 kUnlock{250, 215, 40, 255};
constexpr float kMargin = 60.0f;  // metres round the roads

class Canvas {
public:
    // Maps span metres onto pixels 0 to 1023, with one scale for both axes so that shapes are not
    // stretched. The span must be above zero.
    Canvas(float minX, float minZ, float span)
        : minX(minX),
          minZ(minZ),
          scale(float(ReportMap::Side - 1) / span),
          pixels(ReportMap::Side * ReportMap::Side, kGround) {}

    // Paints a filled disc by testing each pixel of its bounding square; radius 1 gives a plus of
    // five pixels. Pixels outside the picture are skipped, so a point beyond the bounds is
    // harmless.
    void Dot(Vector3 p, int radius, Color32 c) {
        const int cx = int(std::lround((p.x - minX) * scale));
        // North (+z) at the top.
        const int cy = ReportMap::Side - 1 - int(std::lround((p.z - minZ) * scale));
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (x >= 0 && y >= 0 && x < ReportMap::Side && y < ReportMap::Side &&
                    (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    pixels[std::size_t(y) * ReportMap::Side + std::size_t(x)] = c;
    }
    void Line(Vector3 a, Vector3 b, int radius, Color32 c) {
        const float pixelsLong = Vector3::Distance(a, b) * scale;
        // At least one step per pixel of length leaves no gaps, and the minimum of one avoids
        // dividing by zero when both ends coincide.
        const int steps = std::max(1, int(std::ceil(pixelsLong)));
        for (int i = 0; i <= steps; ++i) Dot(Vector3::Lerp(a, b, float(i) / float(steps)), radius, c);
    }
    const std::vector<Color32>& Pixels() const { return pixels; }

private:
    float minX, minZ, scale;
    std::vector<Color32> pixels;
};

}  // namespace

bool ReportMap::Write(const std::string& path, const MapTrafficData& map, const std::vector<Vector3>& route,
                      const std::vector<Autopilot::MapEvent>& events, std::string& error) {
    std::vector<std::vector<Vector3>> lanes;
    float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f;
    for (const Road& road : map.RoadData)
        for (const Lane& lane : road.Lanes) {
            if (!lane.Bezier) continue;
            // This reference holds only until the next emplace_back, which may move the inner
            // vectors, so it is used within this pass alone.
            std::vector<Vector3>& points = lanes.emplace_back();
            // Seventeen points make sixteen straight pieces per lane, with both ends included.
            for (int i = 0; i <= 16; ++i) {
                const Vector3 p = lane.Bezier->GetPosition(float(i) / 16.0f, true);
                points.push_back(p);
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
            }
        }
    // Without lanes the bounds are still inverted and the span would be negative, so a 200 metre
    // square stands in. The comma keeps all four assignments under the if.
    if (lanes.empty()) minX = minZ = -100.0f, maxX = maxZ = 100.0f;
    // The longer side sets the span: roads covering 1000 by 400 metres give 1120, leaving 60
    // metres on the long axis and 360 on the short one.
    const float span = std::max(maxX - minX, maxZ - minZ) + 2.0f * kMargin;
    Canvas canvas(0.5f * (minX + maxX) - 0.5f * span, 0.5f * (minZ + maxZ) - 0.5f * span, span);
    for (const std::vector<Vector3>& points : lanes)
        for (std::size_t i = 1; i < points.size(); ++i) canvas.Line(points[i - 1], points[i], 1, kRoad);
    // Neighbouring points 60 metres or more apart are treated as a jump and left unconnected, so
    // no false line crosses the map.
    for (std::size_t i = 1; i < route.size(); ++i)
        if (Vector3::Distance(route[i - 1], route[i]) < 60.0f) canvas.Line(route[i - 1], route[i], 1, kRoute);
    for (const Autopilot::MapEvent& e : events) {
        const Color32 c = e.What == Autopilot::MapEvent::Kind::Crash    ? kCrash
                          : e.What == Autopilot::MapEvent::Kind::Refuel ? kRefuel
                                                                        : kUnlock;
        // The black disc is two pixels wider in radius than the coloured one, which leaves an
        // outline against roads and route.
        canvas.Dot(e.Where, 7, Color32{0, 0, 0, 255});
        canvas.Dot(e.Where, 5, c);
    }
    if (!engine::PngCodec::WriteFile(path, Side, Side, canvas.Pixels())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace game
