#include "content/traffic/traffic_maps.hpp"

#include <cmath>
#include <vector>

namespace content {

namespace {

constexpr int kGridLanes = 2;
constexpr int kRingLanes = 3;
constexpr int kConnectorLanes = 2;
// Ring nodes sit this far along the ring from the grid line they connect to,
// so every connector is an S-bend.
constexpr float kConnectorShift = 100.0f;

float GridLine(int i) {
    return (static_cast<float>(i) - 0.5f * static_cast<float>(TrafficMaps::GridSize - 1)) *
           TrafficMaps::GridSpacing;
}

}  // namespace

RoadGraph TrafficMaps::Map0() {
    RoadGraph g;
    const int n = GridSize;
    std::vector<int> grid(static_cast<std::size_t>(n * n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            grid[static_cast<std::size_t>(z * n + x)] = g.AddNode({GridLine(x), 0, GridLine(z)});
    auto at = [&](int x, int z) { return grid[static_cast<std::size_t>(z * n + x)]; };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            g.AddEdge(at(x, z), at(x + 1, z), kGridLanes);
            g.AddEdge(at(z, x), at(z, x + 1), kGridLanes);
        }

    // The ring, clockwise seen from above: north side west to east, east side
    // north to south, south side east to west, west side south to north.
    const float r = RingHalfSize, s = kConnectorShift;
    std::vector<int> ring;
    std::vector<int> gridEnd;
    std::vector<Vector3> outward;
    for (int x = 0; x < n; ++x) {
        ring.push_back(g.AddNode({GridLine(x) + s, 0, r}));
        gridEnd.push_back(at(x, n - 1));
        outward.push_back({0, 0, 1});
    }
    for (int z = n - 1; z >= 0; --z) {
        ring.push_back(g.AddNode({r, 0, GridLine(z) - s}));
        gridEnd.push_back(at(n - 1, z));
        outward.push_back({1, 0, 0});
    }
    for (int x = n - 1; x >= 0; --x) {
        ring.push_back(g.AddNode({GridLine(x) - s, 0, -r}));
        gridEnd.push_back(at(x, 0));
        outward.push_back({0, 0, -1});
    }
    for (int z = 0; z < n; ++z) {
        ring.push_back(g.AddNode({-r, 0, GridLine(z) + s}));
        gridEnd.push_back(at(0, z));
        outward.push_back({-1, 0, 0});
    }
    const Vector3 clockwise[4] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};
    for (std::size_t i = 0; i < ring.size(); ++i) {
        std::size_t next = (i + 1) % ring.size();
        int side = static_cast<int>(i) / n, nextSide = static_cast<int>(next) / n;
        if (side == nextSide)
            g.AddEdge(ring[i], ring[next], kRingLanes);
        else
            g.AddEdge(ring[i], ring[next], kRingLanes, clockwise[side], clockwise[nextSide % 4]);
        // S-bend from the end of a grid line out to the ring.
        g.AddEdge(gridEnd[i], ring[i], kConnectorLanes, outward[i], outward[i]);
    }
    return g;
}

RoadGraph TrafficMaps::Map1() {
    // Two blocks side by side, a figure of eight with two T-junctions, laid out
    // beside map 0's world so both can live in one scene.
    RoadGraph g;
    const Vector3 o = Map1Origin;
    int a = g.AddNode(o + Vector3{-300, 0, -200}), b = g.AddNode(o + Vector3{0, 0, -200});
    int c = g.AddNode(o + Vector3{300, 0, -200}), d = g.AddNode(o + Vector3{-300, 0, 200});
    int e = g.AddNode(o + Vector3{0, 0, 200}), f = g.AddNode(o + Vector3{300, 0, 200});
    g.AddEdge(a, b, 2);
    g.AddEdge(b, c, 2);
    g.AddEdge(d, e, 2);
    g.AddEdge(e, f, 2);
    g.AddEdge(a, d, 2);
    g.AddEdge(b, e, 2);
    g.AddEdge(c, f, 2);
    return g;
}

std::vector<Vector3> TrafficMaps::RingPath() {
    RoadGraph g = Map0();
    std::vector<Vector3> path;
    // Ring edges are the ones with three lanes, added in ring order.
    for (const RoadGraph::Edge& e : g.Edges) {
        if (e.LanesPerDirection != kRingLanes) continue;
        Vector3 a = g.Nodes[static_cast<std::size_t>(e.From)].Position;
        Vector3 b = g.Nodes[static_cast<std::size_t>(e.To)].Position;
        if (e.FromTangent == Vector3::zero()) {
            path.push_back(a);
            continue;
        }
        float h = Vector3::Distance(a, b) * 0.39f;
        Vector3 p1 = a + e.FromTangent * h, p2 = b - e.ToTangent * h;
        for (int i = 0; i < 8; ++i) {
            float t = static_cast<float>(i) / 8.0f, u = 1.0f - t;
            path.push_back(u * u * u * a + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * b);
        }
    }
    return path;
}

Vector3 TrafficMaps::RingPoint(const std::vector<Vector3>& path, float distance) {
    if (path.size() < 2) return path.empty() ? Vector3::zero() : path[0];
    float total = 0.0f;
    for (std::size_t i = 0; i < path.size(); ++i)
        total += Vector3::Distance(path[i], path[(i + 1) % path.size()]);
    float d = std::fmod(distance, total);
    if (d < 0.0f) d += total;
    for (std::size_t i = 0;; i = (i + 1) % path.size()) {
        Vector3 a = path[i], b = path[(i + 1) % path.size()];
        float len = Vector3::Distance(a, b);
        if (d <= len) return Vector3::LerpUnclamped(a, b, len > 0.0f ? d / len : 0.0f);
        d -= len;
    }
}

}  // namespace content
