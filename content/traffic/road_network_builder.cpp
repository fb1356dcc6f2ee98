/*
 * Turns a road graph into lane curves with links between them and, on request, asphalt and
 * markings. Each edge becomes two directed roads that stop short of their nodes; each node then
 * gets connector lanes that bridge the gap. A lane reaches the next through JointLanes, which name
 * a road and a lane by index, so roads and lanes may only be appended, never reordered or removed.
 * Edges are built before nodes because connectors start and end on finished lanes, and the totals
 * come last because connectors keep adding lanes and links.
 */
#include "content/traffic/road_network_builder.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/traffic/road_dressing.hpp"
#include "content/traffic/road_surface_builder.hpp"
#include "content/traffic/traffic_layers.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "game/traffic/bezier.hpp"

namespace content {

using engine::GameObject;
using engine::Quaternion;
using engine::Scene;
using engine::Transform;
using game::JointLaneData;
using game::Lane;
using game::LaneBezierHandler;
using game::Road;

namespace {

// Handle length of a cubic that follows a circular arc well for turns up to 90 degrees.
constexpr float kHandle = 0.39f;
// Turns sharper than this are turns; gentler ones count as straight on.
constexpr float kStraightDegrees = 30.0f;

// With y up, a heading of (0, 0, 1) gives (1, 0, 0). A vertical heading has no right side, as the
// cross product is then zero.
Vector3 RightOf(Vector3 dir) {
    return Vector3::Cross(Vector3::up(), dir).normalized();
}

// A cubic when curved is set, otherwise the straight line from p0 to p3. In the straight case p1
// and p2 mean nothing and must not be read, which is why the directions and At check the flag
// first.
struct Curve {
    Vector3 p0, p1, p2, p3;
    bool curved = false;
    Vector3 StartDir() const { return curved ? (p1 - p0).normalized() : (p3 - p0).normalized(); }
    Vector3 EndDir() const { return curved ? (p3 - p2).normalized() : (p3 - p0).normalized(); }
    // The first handle moves with the start and the second with the end, so both end headings stay
    // as they were. In between, the distance from the original curve is only roughly constant in a
    // bend.
    Curve Offset(float right) const {
        Vector3 a = RightOf(StartDir()) * right, b = RightOf(EndDir()) * right;
        return {p0 + a, p1 + a, p2 + b, p3 + b, curved};
    }
    Vector3 At(float t) const {
        return curved ? game::Bezier::GetPoint(p0, p1, p2, p3, t) : Vector3::Lerp(p0, p3, t);
    }
};

// A curve from a to b leaving along `from` and arriving along `to`.
Curve Connect(Vector3 a, Vector3 from, Vector3 b, Vector3 to) {
    Vector3 chord = b - a;
    float length = chord.magnitude();
    Vector3 c = chord.normalized();
    // Both headings must lie within half a degree of the chord. Testing only one would flatten a
    // curve that starts straight and then bends.
    bool straight = Vector3::Angle(from, c) < 0.5f && Vector3::Angle(to, c) < 0.5f;
    if (straight) return {a, {}, {}, b, false};
    // For a quarter circle of radius 10 the chord is 14.14, so the handles are 5.5 long, close to
    // the 5.52 of the usual cubic circle approximation.
    float h = length * kHandle;
    return {a, a + from * h, b - to * h, b, true};
}

// One direction of travel along an edge. The centre is the middle line of the whole road, pointing
// the way this direction drives, and roadId is the index of its entry in RoadData.
struct DirectedRoad {
    int edge = 0;
    int from = 0;
    int to = 0;
    int lanes = 0;
    Curve centre;
    int roadId = 0;
};

// Serves one build: Run moves the result out at the end. BuildEdges fills the list of directed
// roads completely before BuildNode takes pointers into it, so nothing may be added to that list
// once the nodes are being built.
class Builder {
public:
    Builder(Scene& scene, const RoadGraph& graph, const std::string& name, bool surfaces)
        : scene(scene), graph(graph), surfaces(surfaces) {
        out.Root = scene.CreateGameObject(name);
    }

    BuiltRoadNetwork Run() {
        // One bad edge stops the whole build; the caller then gets a network with only its root
        // object and no roads.
        if (!Validate()) return std::move(out);
        BuildEdges();
        for (int n = 0; n < static_cast<int>(graph.Nodes.size()); ++n) BuildNode(n);
        // Edges only collect their markings in the shared batch, so it is built once, after the
        // last edge has been dressed.
        if (surfaces)
            dressing.Build(scene, out.Root->transform(), "Road Markings", StaticBatch::SceneryMaterial(),
                           TrafficLayers::Register().Road, false);
        out.Traffic.RoadCount = static_cast<int>(out.Traffic.RoadData.size());
        for (Road& road : out.Traffic.RoadData) {
            road.LaneCount = static_cast<int>(road.Lanes.size());
            for (Lane& lane : road.Lanes) {
                lane.JointLaneCount = static_cast<int>(lane.JointLanes.size());
                out.TotalLaneLength += lane.Bezier->GetLength(10);
                ++out.LaneCount;
            }
        }
        return std::move(out);
    }

private:
    // Goes through all edges even after a failure, so one run reports each bad one. The code after
    // this indexes Nodes without further checks and needs a direction between two different nodes.
    bool Validate() {
        bool ok = true;
        for (const RoadGraph::Edge& e : graph.Edges) {
            int n = static_cast<int>(graph.Nodes.size());
            if (e.From < 0 || e.From >= n || e.To < 0 || e.To >= n || e.From == e.To ||
                e.LanesPerDirection < 1) {
                engine::Debug::LogError("RoadNetworkBuilder: edge " + std::to_string(e.From) + "-" +
                                        std::to_string(e.To) + " is not a road between two nodes");
                ok = false;
            }
        }
        return ok;
    }

    // The end and the handles are children of the start object, so the start is placed first.
    // Handles are made only for curved lanes, and all points must be in place before the lane
    // caches them.
    LaneBezierHandler* MakeLane(Transform* parent, const std::string& name, const Curve& c) {
        GameObject* start = scene.CreateGameObject(name, parent);
        start->transform()->SetPosition(c.p0);
        auto* lane = start->AddComponent<LaneBezierHandler>();
        lane->IsStartPoint = true;
        GameObject* end = scene.CreateGameObject(name + " End", start->transform());
        end->transform()->SetPosition(c.p3);
        lane->EndPoint = end->transform();
        if (c.curved) {
            for (int i = 0; i < 2; ++i) {
                GameObject* cp = scene.CreateGameObject("Bezier " + std::to_string(i), start->transform());
                cp->transform()->SetPosition(i == 0 ? c.p1 : c.p2);
                lane->BezierPoints.emplace_back(cp->transform());
            }
        }
        lane->UpdateCachedPoints();
        // Each heading looks along the curve at t = i / 5.
        for (int i = 0; i < 6; ++i) {
            // Six headings at t = 0, 0.2, 0.4, 0.6, 0.8 and 1. A zero velocity has no direction to
            // look along, so it gets the identity rotation.
            Vector3 v = lane->GetVelocity(static_cast<float>(i) / 5.0f);
            lane->CachedDir[static_cast<std::size_t>(i)] =
                v == Vector3::zero() ? Quaternion::identity() : Quaternion::LookRotation(v);
        }
        return lane;
    }

    // RoadID is the road that the lane itself belongs to. JointLanes stays empty here; Connector
    // fills it when the lanes are linked.
    Lane LaneRecord(LaneBezierHandler* curve, int roadId) {
        Lane lane;
        lane.Bezier = curve;
        lane.StartLane = curve->transform();
        lane.EndLane = curve->EndPoint;
        lane.RoadID = roadId;
        return lane;
    }

    void BuildEdges() {
        float r = graph.JunctionRadius;
        for (int e = 0; e < static_cast<int>(graph.Edges.size()); ++e) {
            const RoadGraph::Edge& edge = graph.Edges[static_cast<std::size_t>(e)];
            Vector3 a = graph.Nodes[static_cast<std::size_t>(edge.From)].Position;
            Vector3 b = graph.Nodes[static_cast<std::size_t>(edge.To)].Position;
            Vector3 chord = (b - a).normalized();
            // Tangents may have any length, as they are normalized here; a zero one falls back to
            // the chord between the nodes.
            Vector3 ta = edge.FromTangent == Vector3::zero() ? chord : edge.FromTangent.normalized();
            Vector3 tb = edge.ToTangent == Vector3::zero() ? chord : edge.ToTangent.normalized();
            // Both ends are pulled in by the junction radius. Nodes 100 apart on a straight road
            // with a radius of 12 give a road from 12 to 88. Nodes must be more than two radii
            // apart, or the ends would pass each other.
            Curve forward = Connect(a + ta * r, ta, b - tb * r, tb);
            // The reverse road leaves b against tb and arrives at a against ta.
            Curve backward = Connect(b - tb * r, -tb, a + ta * r, -ta);
            GameObject* edgeObj = scene.CreateGameObject("Road " + std::to_string(e), out.Root->transform());
            AddDirected(e, edge.From, edge.To, edge.LanesPerDirection, forward, edgeObj);
            AddDirected(e, edge.To, edge.From, edge.LanesPerDirection, backward, edgeObj);
            if (surfaces) {
                std::vector<Vector3> centre;
                int samples = forward.curved ? 17 : 2;
                for (int i = 0; i < samples; ++i)
                    centre.push_back(forward.At(static_cast<float>(i) / (samples - 1)));
                RoadSurfaceBuilder::AddStrip(scene, edgeObj->transform(), centre, SurfaceWidth(edge));
                Dress(edge, forward);
            }
        }
    }

    // Twice the HalfWidth used for the dressing: two lanes of 3.5 give 15, or 7.5 each side.
    // Change the two together, or kerbs and asphalt no longer meet.
    float SurfaceWidth(const RoadGraph::Edge& edge) const {
        return 2.0f * edge.LanesPerDirection * graph.LaneSpacing + 1.0f;
    }

    // The roads that meet at a node, each leaving it along its end tangent.
    std::vector<RoadSurfaceBuilder::PadArm> PadArms(int node) const {
        std::vector<RoadSurfaceBuilder::PadArm> arms;
        for (const RoadGraph::Edge& e : graph.Edges) {
            const Vector3 a = graph.Nodes[static_cast<std::size_t>(e.From)].Position;
            const Vector3 b = graph.Nodes[static_cast<std::size_t>(e.To)].Position;
            const Vector3 chord = (b - a).normalized();
            if (e.From == node)
                arms.push_back(
                    {e.FromTangent == Vector3::zero() ? chord : e.FromTangent.normalized(), SurfaceWidth(e)});
            // ToTangent points into the node, so it is negated to give the direction that leaves
            // it.
            if (e.To == node)
                arms.push_back(
                    {e.ToTangent == Vector3::zero() ? -chord : -e.ToTangent.normalized(), SurfaceWidth(e)});
        }
        return arms;
    }

    int Degree(int node) const {
        int degree = 0;
        for (const RoadGraph::Edge& e : graph.Edges) degree += (e.From == node) + (e.To == node);
        return degree;
    }

    // Markings, stop lines at junctions and the city's pavements, sampled every couple of metres.
    void Dress(const RoadGraph::Edge& edge, const Curve& forward) {
        RoadDressing::Edge d;
        float chord = Vector3::Distance(forward.p0, forward.p3);
        // A curve with a 60 m chord gets 30 pieces and so 31 points, and a short one at least 8
        // pieces. A straight road needs only its two ends.
        int samples = forward.curved ? std::max(8, static_cast<int>(chord / 2.0f)) : 1;
        for (int i = 0; i <= samples; ++i) d.Centre.push_back(forward.At(static_cast<float>(i) / samples));
        d.LanesPerDirection = edge.LanesPerDirection;
        d.LaneSpacing = graph.LaneSpacing;
        d.Pavements = edge.Pavements;
        // The same limit by which BuildNode tells a junction from a bend, so a stop line appears
        // only where a junction is built.
        d.StopAtStart = Degree(edge.From) >= 3;
        d.StopAtEnd = Degree(edge.To) >= 3;
        RoadDressing::Add(dressing, d);
    }

    void AddDirected(int edge, int from, int to, int lanes, const Curve& centre, GameObject* parent) {
        // The id is the index this road will have once it is pushed below, so nothing else may
        // append to RoadData in between.
        DirectedRoad d{edge, from, to, lanes, centre, static_cast<int>(out.Traffic.RoadData.size())};
        Road road;
        road.RoadObj = parent;
        for (int k = 0; k < lanes; ++k) {
            // Lane centres lie half a spacing off the middle line and then one spacing apart: 1.75
            // and 5.25 for a spacing of 3.5. Lane 0 is beside the centre line and the last lane
            // beside the kerb. The reverse road has its own right side, so its lanes fall on the
            // other half of the asphalt.
            Curve c = centre.Offset((static_cast<float>(k) + 0.5f) * graph.LaneSpacing);
            std::string name =
                "Lane " + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(k);
            road.Lanes.push_back(LaneRecord(MakeLane(parent->transform(), name, c), d.roadId));
        }
        out.Traffic.RoadData.push_back(std::move(road));
        directed.push_back(d);
    }

    Lane& LaneOf(int roadId, int lane) {
        return out.Traffic.RoadData[static_cast<std::size_t>(roadId)].Lanes[static_cast<std::size_t>(lane)];
    }

    // Adds a connector lane from lane `inLane` of `in` to lane `outLane` of `outRoad` on road `roadId`.
    void Connector(int roadId, const DirectedRoad& in, int inLane, const DirectedRoad& outRoad, int outLane,
                   Transform* parent, bool waitForClear, bool dontWait) {
        const Lane& from = LaneOf(in.roadId, inLane);
        const Lane& to = LaneOf(outRoad.roadId, outLane);
        // From the last point of the incoming lane to the first point of the outgoing one. The
        // headings come from the road centres, which the offset lanes share at their ends.
        Vector3 a = from.Bezier->GetPoint(3), b = to.Bezier->GetPoint(0);
        Curve c = Connect(a, in.centre.EndDir(), b, outRoad.centre.StartDir());
        Road& road = out.Traffic.RoadData[static_cast<std::size_t>(roadId)];
        std::string name = "Connector " + std::to_string(in.roadId) + "/" + std::to_string(inLane) + ">" +
                           std::to_string(outRoad.roadId) + "/" + std::to_string(outLane);
        Lane lane = LaneRecord(MakeLane(parent, name, c), roadId);
        lane.WaitForClearIntersection = waitForClear;
        lane.DontWaitForThisLane = dontWait;
        lane.JointLanes.emplace_back(outRoad.roadId, outLane);
        // Taken before the push, so it is the index the connector is about to get. The chain is
        // then incoming lane to connector, and connector to outgoing lane.
        int laneId = static_cast<int>(road.Lanes.size());
        road.Lanes.push_back(std::move(lane));
        LaneOf(in.roadId, inLane).JointLanes.emplace_back(roadId, laneId);
    }

    // Joins the roads arriving at a node to those leaving it. Up to two edge ends make a plain
    // passage with a road for each way through; three or more make a junction, where one road
    // holds all the connectors.
    void BuildNode(int node) {
        std::vector<const DirectedRoad*> in, outs;
        int degree = 0;
        for (const RoadGraph::Edge& e : graph.Edges) degree += (e.From == node) + (e.To == node);
        for (const DirectedRoad& d : directed) {
            if (d.to == node) in.push_back(&d);
            if (d.from == node) outs.push_back(&d);
        }
        if (in.empty() || outs.empty()) return;
        GameObject* nodeObj = scene.CreateGameObject("Node " + std::to_string(node), out.Root->transform());
        nodeObj->transform()->SetPosition(graph.Nodes[static_cast<std::size_t>(node)].Position);
        if (surfaces)
            RoadSurfaceBuilder::AddPad(scene, nodeObj->transform(),
                                       graph.Nodes[static_cast<std::size_t>(node)].Position, PadArms(node),
                                       graph.JunctionRadius);
        if (degree <= 2) {
            // A bend or a change of lane count: one ordinary road per way through.
            for (const DirectedRoad* i : in) {
                for (const DirectedRoad* o : outs) {
                    // The same edge would lead straight back, so at a dead end no connector is
                    // made.
                    if (o->edge == i->edge) continue;
                    int roadId = static_cast<int>(out.Traffic.RoadData.size());
                    out.Traffic.RoadData.emplace_back();
                    out.Traffic.RoadData.back().RoadObj = nodeObj;
                    // Surplus lanes merge into the last one: going from three lanes to two, lanes
                    // 0, 1 and 2 lead to 0, 1 and 1. Going from one to two, only lane 0 is fed.
                    for (int k = 0; k < i->lanes; ++k)
                        Connector(roadId, *i, k, *o, std::min(k, o->lanes - 1), nodeObj->transform(), false,
                                  false);
                }
            }
            return;
        }
        int roadId = static_cast<int>(out.Traffic.RoadData.size());
        out.Traffic.RoadData.emplace_back();
        // This reference stays valid because Connector adds lanes to existing roads but never adds
        // a road.
        Road& junction = out.Traffic.RoadData.back();
        junction.RoadObj = nodeObj;
        junction.IntersectionID = out.JunctionCount++;
        for (const DirectedRoad* i : in) {
            // Marks the incoming lanes that already have a way on. With three lanes arriving at
            // the head of a T, the left turn takes lane 0 and the right turn lane 2; lane 1 stays
            // unmarked and is sent into the road in anyTurn. A right turn overwrites anyTurn and a
            // left turn sets it only when empty, so a right turn is preferred.
            std::vector<bool> served(static_cast<std::size_t>(i->lanes), false);
            const DirectedRoad* anyTurn = nullptr;
            for (const DirectedRoad* o : outs) {
                if (o->edge == i->edge) continue;  // no U-turns
                // Measured about the up axis, so positive is to the right: from (0, 0, 1) to (1,
                // 0, 0) is +90. Within 30 degrees either way the road counts as straight on, and
                // every incoming lane gets a connector.
                float angle = Vector3::SignedAngle(i->centre.EndDir(), o->centre.StartDir(), Vector3::up());
                if (std::abs(angle) <= kStraightDegrees) {
                    for (int k = 0; k < i->lanes; ++k) {
                        Connector(roadId, *i, k, *o, std::min(k, o->lanes - 1), nodeObj->transform(), true,
                                  false);
                        served[static_cast<std::size_t>(k)] = true;
                    }
                } else if (angle > 0.0f) {
                    // Right turns cross nobody: from the kerb lane into the kerb lane.
                    Connector(roadId, *i, i->lanes - 1, *o, o->lanes - 1, nodeObj->transform(), false, true);
                    served.back() = true;
                    anyTurn = o;
                } else {
                    // Left turns go from the lane beside the centre line into the one beside the
                    // centre line, and wait for the junction to clear.
                    Connector(roadId, *i, 0, *o, 0, nodeObj->transform(), true, false);
                    served.front() = true;
                    if (!anyTurn) anyTurn = o;
                }
            }
            // Middle lanes at a T: let them turn too rather than end there.
            for (int k = 0; k < i->lanes && anyTurn; ++k)
                if (!served[static_cast<std::size_t>(k)])
                    Connector(roadId, *i, k, *anyTurn, std::min(k, anyTurn->lanes - 1), nodeObj->transform(),
                              true, false);
        }
    }

    Scene& scene;
    const RoadGraph& graph;
    bool surfaces;
    BuiltRoadNetwork out;
    std::vector<DirectedRoad> directed;
    StaticBatch dressing{400.0f};  // few, large pieces: one draw call each
};

}  // namespace

// Without surfaces the lanes, links and counts come out the same; only the asphalt, the node pads
// and the markings are left out.
BuiltRoadNetwork RoadNetworkBuilder::Build(Scene& scene, const RoadGraph& graph, const std::string& name,
                                           bool withSurfaces) {
    return Builder(scene, graph, name, withSurfaces).Run();
}

}  // namespace content
