#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/traffic/road_network_builder.hpp"
#include "content/traffic/traffic_maps.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh_filter.hpp"
#include "support/scene_fixture.hpp"

using namespace content;
using engine::GameObject;
using engine::Vector3;

namespace {

struct Pad {
    const GameObject* Node = nullptr;
    std::vector<Vector3> Outline;  // world space, in the mesh's order
};

std::vector<Pad> PadsOf(const BuiltRoadNetwork& net) {
    std::vector<Pad> pads;
    engine::Transform* root = net.Root->transform();
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Transform* child = root->GetChild(i);
        for (int k = 0; k < child->childCount(); ++k) {
            engine::Transform* part = child->GetChild(k);
            if (part->gameObject()->name != "Junction Surface") continue;
            auto* filter = part->gameObject()->GetComponent<engine::MeshFilter>();
            Pad pad{child->gameObject(), {}};
            for (const Vector3& v : filter->mesh->vertices) pad.Outline.push_back(part->TransformPoint(v));
            pads.push_back(pad);
        }
    }
    return pads;
}

// On or inside a convex outline (either winding), seen from above, within `slack` of it;
// a negative slack asks for that much room inside.
bool Inside(const std::vector<Vector3>& outline, Vector3 p, float slack) {
    int sign = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        Vector3 a = outline[i], b = outline[(i + 1) % outline.size()];
        float len = std::hypot(b.x - a.x, b.z - a.z);
        float side = ((b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x)) / len;
        if (slack >= 0.0f && std::abs(side) <= slack) continue;
        if (slack < 0.0f && std::abs(side) < -slack) return false;  // nearer the edge than asked
        int s = side > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// Every lane through a junction stays on its pad.
void ExpectConnectorsOnTheirPads(const BuiltRoadNetwork& net, const std::vector<Pad>& pads) {
    int checked = 0;
    for (const Pad& pad : pads)
        for (const game::Road& road : net.Traffic.RoadData) {
            if (road.RoadObj.get() != pad.Node) continue;
            for (const game::Lane& lane : road.Lanes)
                for (int i = 0; i <= 20; ++i) {
                    Vector3 p = lane.Bezier->GetPosition(float(i) / 20.0f, true);
                    EXPECT_TRUE(Inside(pad.Outline, p, 0.05f))
                        << pad.Node->name << " lane point " << p.x << "," << p.z;
                    ++checked;
                }
        }
    EXPECT_GT(checked, 0);
}

// Within a road that meets the pad's node: across its width, from half its width behind the node
// to `beyond` past the junction radius.
bool OnARoad(const Pad& pad, Vector3 v, const RoadGraph& g, float beyond) {
    const Vector3 centre = pad.Node->transform()->position();
    for (const RoadGraph::Edge& edge : g.Edges) {
        int other = edge.From;
        if (Vector3::Distance(g.Nodes[std::size_t(edge.From)].Position, centre) < 1e-3f)
            other = edge.To;
        else if (Vector3::Distance(g.Nodes[std::size_t(edge.To)].Position, centre) > 1e-3f)
            continue;
        const Vector3 d = (g.Nodes[std::size_t(other)].Position - centre).normalized();
        const float half = edge.LanesPerDirection * g.LaneSpacing + 0.5f;
        const float along = Vector3::Dot(v - centre, d);
        const float across = std::abs(Vector3::Cross(d, v - centre).y);
        if (along >= -half - 1e-3f && along <= g.JunctionRadius + beyond + 1e-3f && across <= half + 1e-3f)
            return true;
    }
    return false;
}

class JunctionPadTest : public testing_support::SceneFixture {};

}  // namespace

TEST_F(JunctionPadTest, PadsJoinTheRoadsTheyMeetAndStayWithinTheirEdges) {
    // A crossing of a one-lane road with a two-lane one, a T-junction and a right-angle bend.
    RoadGraph g;
    int c = g.AddNode({0, 0, 0});
    int n = g.AddNode({0, 0, 150}), s = g.AddNode({0, 0, -150});
    int e = g.AddNode({150, 0, 0}), w = g.AddNode({-150, 0, 0});
    int ne = g.AddNode({150, 0, 150});
    g.AddEdge(c, n, 2);
    g.AddEdge(c, s, 2);
    g.AddEdge(c, e, 1);
    g.AddEdge(c, w, 1);
    g.AddEdge(n, ne, 1);  // n is a T: south, east and the dead end north
    g.AddEdge(n, g.AddNode({0, 0, 300}), 1);
    g.AddEdge(ne, e, 1);  // ne is a bend
    BuiltRoadNetwork net = RoadNetworkBuilder::Build(*scene, g, "Crossing", true);
    std::vector<Pad> pads = PadsOf(net);
    ASSERT_GE(pads.size(), 4u);
    ExpectConnectorsOnTheirPads(net, pads);

    // Each corner of a pad lies on one of the roads it joins, carried back to the node, and the
    // pad reaches a little onto the roads' ends: edges that only meet leave a hairline of ground.
    for (const Pad& pad : pads) {
        for (const Vector3& v : pad.Outline)
            EXPECT_TRUE(OnARoad(pad, v, g, 0.25f)) << pad.Node->name << " corner " << v.x << "," << v.z;
        int pastTheRadius = 0;  // two for each road's end
        for (const Vector3& v : pad.Outline)
            if (!OnARoad(pad, v, g, 0.1f)) ++pastTheRadius;
        EXPECT_GE(pastTheRadius, 2) << pad.Node->name;
    }

    // The colliders stay within the drawn outline and leave no hole in it.
    for (const Pad& pad : pads) {
        const engine::Transform* node = pad.Node->transform();
        for (int k = 0; k < node->childCount(); ++k) {
            const GameObject* part = node->GetChild(k)->gameObject();
            const auto* box = part->GetComponent<engine::BoxCollider>();
            if (!box) continue;
            for (float sx : {-0.5f, 0.5f})
                for (float sz : {-0.5f, 0.5f}) {
                    const Vector3 corner =
                        part->transform()->TransformPoint({box->size.x * sx, 0, box->size.z * sz});
                    // Inside the outline, or at most half a metre on along a road, under its strip.
                    EXPECT_TRUE(Inside(pad.Outline, corner, 0.03f) || OnARoad(pad, corner, g, 0.5f))
                        << pad.Node->name << " box corner " << corner.x << "," << corner.z;
                }
        }
    }
    scene->Awaken();
    engine::Scene::SetActive(scene.get());
    RunFrames(1);
    for (const Pad& pad : pads) {
        Vector3 lo = pad.Outline.front(), hi = lo;
        for (const Vector3& v : pad.Outline) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        for (float x = lo.x; x <= hi.x; x += 0.5f)
            for (float z = lo.z; z <= hi.z; z += 0.5f) {
                const Vector3 p(x, 0, z);
                // Half a metre inside the edge: the road strips' own slabs take over at the ends.
                if (!Inside(pad.Outline, p, -0.5f)) continue;
                EXPECT_TRUE(engine::Physics::Raycast(p + Vector3(0, 5, 0), Vector3::down(), 10.0f))
                    << pad.Node->name << " hole at " << x << "," << z;
            }
    }

    // The colliders are flush with the drawn surface, so wheels meet no step onto a pad.
    engine::Scene::SetActive(scene.get());
    RunFrames(1);
    for (Vector3 probe : {Vector3(0, 0, 0), Vector3(9, 0, 6), Vector3(0, 0, 150), Vector3(150, 0, 150)}) {
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(probe + Vector3(0, 5, 0), Vector3::down(), hit, 10.0f))
            << probe.x << "," << probe.z;
        EXPECT_NEAR(hit.point.y, 0.0f, 2e-3f) << probe.x << "," << probe.z;
    }
    // Past a one-lane road's edge beside the crossing there is no surface.
    EXPECT_FALSE(engine::Physics::Raycast(Vector3(11, 5, -11), Vector3::down(), 10.0f));
}

TEST_F(JunctionPadTest, EveryLaneThroughMapZerosJunctionsStaysOnItsPad) {
    BuiltRoadNetwork net = RoadNetworkBuilder::Build(*scene, TrafficMaps::Map0(), "Map 0", true);
    const std::vector<Pad> pads = PadsOf(net);
    ExpectConnectorsOnTheirPads(net, pads);
    // And on a collider: no wheel drops through a junction.
    scene->Awaken();
    engine::Scene::SetActive(scene.get());
    RunFrames(1);
    int holes = 0;
    for (const Pad& pad : pads)
        for (const game::Road& road : net.Traffic.RoadData) {
            if (road.RoadObj.get() != pad.Node) continue;
            for (const game::Lane& lane : road.Lanes)
                for (int i = 0; i <= 10; ++i) {
                    const Vector3 p = lane.Bezier->GetPosition(float(i) / 10.0f, true);
                    engine::RaycastHit hit;
                    const bool found =
                        engine::Physics::Raycast(p + Vector3(0, 3, 0), Vector3::down(), hit, 6.0f);
                    const bool hole =
                        !found || std::abs(hit.point.y - pad.Node->transform()->position().y) > 0.05f;
                    if (hole) ADD_FAILURE() << pad.Node->name << " no road under " << p.x << "," << p.z;
                    holes += hole;
                }
        }
    EXPECT_EQ(holes, 0);
}
