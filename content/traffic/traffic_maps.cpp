#include "content/traffic/traffic_maps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/traffic/bezier.hpp"

namespace content {

namespace {

constexpr int kAvenueLanes = 2;
constexpr int kStreetLanes = 1;
constexpr int kRingLanes = 2;
constexpr int kLoopLanes = 1;
constexpr int kCountryLanes = 1;
// Ring nodes sit this far clockwise along the ring from the avenue they
// connect to, so every connector is an S-bend.
constexpr float kConnectorShift = 40.0f;
// Where the quiet loop meets the ring's east side.
constexpr float kLoopJoin = 230.0f;
// The vehicle starts this far along its road from the junction.
constexpr float kSpawnAlong0 = 50.0f;
constexpr float kSpawnAlong1 = 20.0f;
// Handle length the road builder gives curved edges (of the chord).
constexpr float kHandle = 0.39f;

constexpr std::array<float, 4> kGridLines{-TrafficMaps::StreetLine, -TrafficMaps::AvenueLine,
                                          TrafficMaps::AvenueLine, TrafficMaps::StreetLine};

bool IsAvenue(int line) {
    return line == 1 || line == 2;
}

struct Map0Plan {
    RoadGraph graph;
    std::vector<int> ringEdges;  // in ring order
    int spawnEdge = -1;
};

Map0Plan BuildMap0() {
    Map0Plan plan;
    RoadGraph& g = plan.graph;
    const int n = static_cast<int>(kGridLines.size());
    std::vector<int> grid(static_cast<std::size_t>(n * n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            grid[static_cast<std::size_t>(z * n + x)] = g.AddNode({kGridLines[x], 0, kGridLines[z]});
    auto at = [&](int x, int z) { return grid[static_cast<std::size_t>(z * n + x)]; };
    for (int line = 0; line < n; ++line) {
        int lanes = IsAvenue(line) ? kAvenueLanes : kStreetLanes;
        for (int k = 0; k + 1 < n; ++k) {
            g.AddEdge(at(k, line), at(k + 1, line), lanes);  // east-west
            g.Edges.back().Pavements = true;
            g.AddEdge(at(line, k), at(line, k + 1), lanes);  // north-south
            g.Edges.back().Pavements = true;
        }
    }

    // The ring, clockwise seen from above: north side west to east, east side
    // north to south, south side east to west, west side south to north.
    // Each ring node may take a connector from the grid's edge.
    struct RingNode {
        Vector3 position;
        int from = -1;  // grid node of the connector, or -1
        Vector3 outward;
    };
    const float r = TrafficMaps::RingHalfSize, s = kConnectorShift;
    std::array<std::vector<RingNode>, 4> sides;
    for (int x : {1, 2}) sides[0].push_back({{kGridLines[x] + s, 0, r}, at(x, n - 1), {0, 0, 1}});
    sides[1].push_back({{r, 0, kLoopJoin}});
    for (int z : {2, 1}) sides[1].push_back({{r, 0, kGridLines[z] - s}, at(n - 1, z), {1, 0, 0}});
    sides[1].push_back({{r, 0, -kLoopJoin}});
    for (int x : {2, 1}) sides[2].push_back({{kGridLines[x] - s, 0, -r}, at(x, 0), {0, 0, -1}});
    for (int z : {1, 2}) sides[3].push_back({{-r, 0, kGridLines[z] + s}, at(0, z), {-1, 0, 0}});
    const Vector3 clockwise[4] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};

    std::vector<int> ring, ringSide;
    int loopNorth = -1, loopSouth = -1;
    for (int side = 0; side < 4; ++side) {
        for (const RingNode& node : sides[side]) {
            int id = g.AddNode(node.position);
            ring.push_back(id);
            ringSide.push_back(side);
            if (node.from >= 0) {
                g.AddEdge(node.from, id, kAvenueLanes, node.outward, node.outward);
                g.Edges.back().Pavements = true;
            }
            if (side == 1 && node.from < 0) (node.position.z > 0 ? loopNorth : loopSouth) = id;
        }
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        std::size_t next = (i + 1) % ring.size();
        int a = ringSide[i], b = ringSide[next];
        plan.ringEdges.push_back(static_cast<int>(g.Edges.size()));
        if (a == b)
            g.AddEdge(ring[i], ring[next], kRingLanes);
        else
            g.AddEdge(ring[i], ring[next], kRingLanes, clockwise[a], clockwise[b]);
    }

    // The quiet loop: east from the ring past the petrol station, round the
    // lake's far side and back in to the ring. The vehicle starts on its
    // first stretch facing the ring, so it is in the city a moment later.
    int a = g.AddNode({540, 0, kLoopJoin});
    int b = g.AddNode({820, 0, -10});
    int c = g.AddNode({560, 0, -260});
    plan.spawnEdge = static_cast<int>(g.Edges.size());
    g.AddEdge(a, loopNorth, kLoopLanes);
    g.AddEdge(a, b, kLoopLanes, {1, 0, 0}, {0, 0, -1});
    g.AddEdge(b, c, kLoopLanes, {0, 0, -1}, {-1, 0, 0});
    g.AddEdge(c, loopSouth, kLoopLanes, {-1, 0, 0}, {-1, 0, 0});
    return plan;
}

struct Map1Plan {
    RoadGraph graph;
    int spawnEdge = -1;
};

Map1Plan BuildMap1() {
    Map1Plan plan;
    RoadGraph& g = plan.graph;
    // A loop that swings in and out and climbs over the hills.
    constexpr int kLoopNodes = 12;
    std::vector<Vector3> points;
    for (int i = 0; i < kLoopNodes; ++i) {
        float t = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kLoopNodes;
        float radius = 760.0f + 170.0f * std::sin(3.0f * t + 0.5f);
        float height = 14.0f * std::sin(2.0f * t) + 6.0f * std::sin(5.0f * t + 1.0f);
        points.push_back({radius * std::cos(t), height, radius * std::sin(t)});
    }
    std::vector<int> loop;
    for (Vector3 p : points) loop.push_back(g.AddNode(p));
    for (int i = 0; i < kLoopNodes; ++i) {
        // Level at the nodes, so junction pads and the flat ground round them meet the road; the
        // climbs lie between.
        auto tangentAt = [&](int k) {
            const Vector3 before = points[static_cast<std::size_t>((k + kLoopNodes - 1) % kLoopNodes)];
            const Vector3 after = points[static_cast<std::size_t>((k + 1) % kLoopNodes)];
            Vector3 t = after - before;
            t.y = 0.0f;
            return t.normalized();
        };
        int next = (i + 1) % kLoopNodes;
        if (i == 3) plan.spawnEdge = static_cast<int>(g.Edges.size());
        g.AddEdge(loop[static_cast<std::size_t>(i)], loop[static_cast<std::size_t>(next)], kCountryLanes,
                  tangentAt(i), tangentAt(next));
    }
    // A lane across the middle between two T-junctions, over a rise.
    int middle = g.AddNode({40, 10, 120});
    const int east = loop[0], west = loop[kLoopNodes / 2];
    g.AddEdge(east, middle, kCountryLanes, Vector3(-1, 0, 0.35f).normalized(), {-1, 0, 0});
    g.AddEdge(middle, west, kCountryLanes, {-1, 0, 0}, Vector3(-1, 0, -0.35f).normalized());
    return plan;
}

// A point `along` units into an edge's first lane (the kerb lane of a
// one-lane road), facing along it: the lane curve as the road builder lays it.
TrafficMaps::Pose OnEdge(const RoadGraph& g, int edge, float along) {
    const RoadGraph::Edge& e = g.Edges[static_cast<std::size_t>(edge)];
    const Vector3 a = g.Nodes[static_cast<std::size_t>(e.From)].Position;
    const Vector3 b = g.Nodes[static_cast<std::size_t>(e.To)].Position;
    const Vector3 chord = (b - a).normalized();
    const Vector3 ta = e.FromTangent == Vector3::zero() ? chord : e.FromTangent.normalized();
    const Vector3 tb = e.ToTangent == Vector3::zero() ? chord : e.ToTangent.normalized();
    const float lane = 0.5f * g.LaneSpacing;
    auto right = [](Vector3 dir) { return Vector3::Cross(Vector3::up(), dir).normalized(); };
    const Vector3 p0 = a + ta * g.JunctionRadius, p3 = b - tb * g.JunctionRadius;
    const float h = Vector3::Distance(p0, p3) * kHandle;
    const Vector3 q0 = p0 + right(ta) * lane, q1 = p0 + ta * h + right(ta) * lane;
    const Vector3 q2 = p3 - tb * h + right(tb) * lane, q3 = p3 + right(tb) * lane;
    const float t = along / std::max(Vector3::Distance(q0, q3), 1.0f);
    return {game::Bezier::GetPoint(q0, q1, q2, q3, t),
            game::Bezier::GetFirstDerivative(q0, q1, q2, q3, t).normalized()};
}

}  // namespace

RoadGraph TrafficMaps::Map0() {
    return BuildMap0().graph;
}

RoadGraph TrafficMaps::Map1() {
    return BuildMap1().graph;
}

TrafficMaps::Pose TrafficMaps::Spawn(int mapId) {
    if (mapId == 1) {
        Map1Plan plan = BuildMap1();
        return OnEdge(plan.graph, plan.spawnEdge, kSpawnAlong1);
    }
    Map0Plan plan = BuildMap0();
    return OnEdge(plan.graph, plan.spawnEdge, kSpawnAlong0);
}

std::vector<Vector3> TrafficMaps::RingPath() {
    Map0Plan plan = BuildMap0();
    const RoadGraph& g = plan.graph;
    std::vector<Vector3> path;
    for (int id : plan.ringEdges) {
        const RoadGraph::Edge& e = g.Edges[static_cast<std::size_t>(id)];
        Vector3 a = g.Nodes[static_cast<std::size_t>(e.From)].Position;
        Vector3 b = g.Nodes[static_cast<std::size_t>(e.To)].Position;
        if (e.FromTangent == Vector3::zero()) {
            path.push_back(a);
            continue;
        }
        float h = Vector3::Distance(a, b) * kHandle;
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
