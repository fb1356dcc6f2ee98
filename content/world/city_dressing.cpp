/*
 * Fills the city and the countryside with scenery, gathered in a StaticBatch and turned into chunk
 * objects by one Build at the end. AddCity places everything at once: buildings first, because the
 * trees are tested against their footprints, then trees, street lights and the petrol station.
 * AddCountryside makes a root whose DressWhenShown component holds the call to DressCountryside.
 * LaneClearance keeps pieces off the lanes. The random sources have fixed seeds, so adding or
 * removing one draw changes what is placed after it.
 */
#include "content/world/city_dressing.hpp"

#include <algorithm>
#include <cmath>

#include "content/traffic/road_dressing.hpp"
#include "content/traffic/road_graph.hpp"
#include "content/traffic/traffic_layers.hpp"
#include "content/traffic/traffic_maps.hpp"
#include "content/world/dress_when_shown.hpp"
#include "content/world/lane_clearance.hpp"
#include "content/world/static_batch.hpp"
#include "content/world/world_meshes.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/mesh_builder.hpp"

namespace content {

using namespace engine;

namespace {

// The flat ground beside a lane lies this far below it.
constexpr float kSink = 0.3f;
// Height of one storey; window bands repeat at this step.
constexpr float kFloor = 3.2f;
constexpr float kLot = 24.0f;        // building lattice
constexpr float kTreeStep = 15.0f;   // tree lattice
constexpr float kLightStep = 32.0f;  // street lights along a pavement
// Verge trees stand on the flat shoulder the ground keeps beside every lane.
constexpr float kVergeNear = 9.0f;
// Larger than kVergeNear, so beside a straight lane a place is 2.5 clear of being refused for its
// own lane.
constexpr float kVergeOffset = 11.5f;  // from a lane's centre line
constexpr float kVergeStep = 16.0f;
// Shared by the ground disc of CitySites and the square kept free of verge trees, so the two
// change together.
constexpr float kStationRadius = 24.0f;
constexpr float kLakeKeepOut = 150.0f;
// Scenery is merged into squares this wide: one draw call each, culled whole.
constexpr float kChunk = 400.0f;

constexpr Color kWalls[] = {{0.82f, 0.74f, 0.62f}, {0.66f, 0.36f, 0.28f}, {0.86f, 0.82f, 0.72f},
                            {0.58f, 0.62f, 0.66f}, {0.76f, 0.55f, 0.38f}, {0.9f, 0.88f, 0.84f},
                            {0.5f, 0.52f, 0.5f},   {0.7f, 0.62f, 0.5f}};
constexpr Color kWindows{0.3f, 0.38f, 0.48f};
constexpr Color kRoof{0.36f, 0.35f, 0.36f};
constexpr Color kTrunk{0.38f, 0.27f, 0.18f};
constexpr Color kLeaves[] = {{0.33f, 0.55f, 0.25f}, {0.4f, 0.6f, 0.27f}, {0.28f, 0.48f, 0.26f}};
constexpr Color kPole{0.3f, 0.31f, 0.33f};
constexpr Color kLamp{1.0f, 0.93f, 0.7f};
constexpr Color kConcrete{0.72f, 0.71f, 0.68f};
constexpr Color kBrand{0.78f, 0.14f, 0.12f};

// A rectangle on the ground with x0 < x1 and z0 < z1. A margin widens it on all four sides; a
// point exactly on the widened border counts as outside.
struct Footprint {
    float x0, z0, x1, z1;
    bool Contains(float x, float z, float margin) const {
        return x > x0 - margin && x < x1 + margin && z > z0 - margin && z < z1 + margin;
    }
};

// Meshes shared by the trees and lights of one dressing run. Trunks and poles are 1 high, so a y
// scale is directly their height while their thickness stays the same.
struct Kit {
    std::shared_ptr<Mesh> trunk = MeshBuilder::Cylinder(0.22f, 1.0f, 6);
    std::shared_ptr<Mesh> crown = MeshBuilder::Sphere(1.0f, 9);
    std::shared_ptr<Mesh> pole = MeshBuilder::Cylinder(0.09f, 1.0f, 6);
    // Past the batch's detail distance a crown is a dozen pixels: a few faces do.
    std::shared_ptr<Mesh> farTrunk = MeshBuilder::Cylinder(0.22f, 1.0f, 3);
    std::shared_ptr<Mesh> farCrown = WorldMeshes::Ball(6);
};

// A block of flats or offices: walls, a dark window band per floor, a roof
// with a parapet and sometimes a plant room.
void AddBuilding(StaticBatch& batch, RandomSource& rng, Vector3 base, float width, float depth, int floors) {
    // The index relies on the integer Range leaving out its upper bound.
    const Color wall = kWalls[rng.Range(0, int(std::size(kWalls)))];
    // Three floors give 3 * 3.2 + 0.8 = 10.4.
    const float height = float(floors) * kFloor + 0.8f;
    const Quaternion none = Quaternion::identity();
    // The roof covers the walls' top; a window band's is a 6 cm ledge.
    batch.AddSides(base + Vector3(0, height * 0.5f, 0), none, {width, height, depth}, wall);
    // The bands are centred 1.8, 5.0, 8.2 and so on above the base. Being 0.12 wider than the
    // walls they stand 0.06 out on each side, which keeps them from flickering against the wall
    // behind.
    for (int f = 0; f < floors; ++f)
        batch.AddSides(base + Vector3(0, 1.0f + float(f) * kFloor + 0.8f, 0), none,
                       {width + 0.12f, 1.1f, depth + 0.12f}, kWindows);
    // Centred 0.3 above the walls and 0.6 thick, so its underside meets their top and closes the
    // building, which has sides but no lid.
    batch.AddBox(base + Vector3(0, height + 0.3f, 0), none, {width + 0.3f, 0.6f, depth + 0.3f}, kRoof);
    // About four buildings in ten get a plant room. Its centre moves by at most 0.2 of the width
    // and its half width is 0.15, so it ends at 0.35 and never reaches the edge at 0.5. Its foot
    // is sunk 0.4 into the roof slab.
    if (rng.value() < 0.4f)
        batch.AddBox(
            base + Vector3(rng.Range(-0.2f, 0.2f) * width, height + 1.2f, rng.Range(-0.2f, 0.2f) * depth),
            none, {width * 0.3f, 2.0f, depth * 0.3f}, kRoof);
}

// `ground` is the foot of the trunk. Trunk and crown are added twice with the same place, turn and
// scale, once per reach, so the tree does not shift when a chunk changes its detail.
void AddTree(StaticBatch& batch, const Kit& kit, RandomSource& rng, Vector3 ground) {
    using Reach = StaticBatch::Reach;
    const float size = rng.Range(0.8f, 1.3f);
    const float trunk = 2.2f * size;
    const Color leaves = kLeaves[rng.Range(0, int(std::size(kLeaves)))];
    const Quaternion turn = Quaternion::Euler(0, rng.Range(0.0f, 360.0f), 0);
    // At size 1 the trunk ends at 2.2 while the crown, centred at 3.8 and reaching 2.6 down,
    // begins at 1.2, so the trunk's top is hidden inside it.
    const Vector3 stem = ground + Vector3(0, trunk * 0.5f, 0),
                  top = ground + Vector3(0, trunk + 1.6f * size, 0);
    const Vector3 spread = Vector3(2.2f, 2.6f, 2.2f) * size;
    batch.AddMesh(*kit.trunk, stem, Quaternion::identity(), {1, trunk, 1}, kTrunk, Reach::Near);
    batch.AddMesh(*kit.crown, top, turn, spread, leaves, Reach::Near);
    batch.AddMesh(*kit.farTrunk, stem, Quaternion::identity(), {1, trunk, 1}, kTrunk, Reach::Far);
    batch.AddMesh(*kit.farCrown, top, turn, spread, leaves, Reach::Far);
}

// A lamp post on the pavement, its arm reaching over the road toward `road`.
// Thinner than a pixel past the detail distance: drawn near only.
void AddLight(StaticBatch& batch, const Kit& kit, Vector3 foot, Vector3 road) {
    using Reach = StaticBatch::Reach;
    const float height = 7.0f;
    batch.AddMesh(*kit.pole, foot + Vector3(0, height * 0.5f, 0), Quaternion::identity(), {1, height, 1},
                  kPole, Reach::Near);
    // `road` must be level and of length 1, as the offsets below multiply it. The arm's long side
    // is its z, turned along `road`: it runs from 0.05 behind the post to 1.65 out, and the lamp
    // hangs from 1.2 to 1.8.
    const Quaternion facing = Quaternion::LookRotation(road);
    batch.AddBox(foot + Vector3(0, height, 0) + road * 0.8f, facing, {0.12f, 0.12f, 1.7f}, kPole,
                 Reach::Near);
    batch.AddBox(foot + Vector3(0, height - 0.12f, 0) + road * 1.5f, facing, {0.35f, 0.12f, 0.6f}, kLamp,
                 Reach::Near);
}

// The objects made here carry the place and the collider; the visible pieces go into the batch in
// world space, so moving the station object later would not move them.
void AddPetrolStation(StaticBatch& batch, Scene& scene, Transform* parent, CityDressing& out) {
    const Vector3 o = TrafficMaps::PetrolStation;
    const Quaternion none = Quaternion::identity();
    GameObject* station = scene.CreateGameObject("Petrol Station", parent);
    station->transform()->SetPosition(o);
    out.PetrolStation = station;
    // The forecourt can be ridden on like the road.
    GameObject* forecourt = scene.CreateGameObject("Forecourt", station->transform());
    forecourt->layer = TrafficLayers::Register().Road;
    forecourt->tag = "street";
    forecourt->transform()->SetPosition(o);
    auto* slab = forecourt->AddComponent<BoxCollider>();
    slab->size = {30.0f, 0.5f, 22.0f};
    // Half the thickness down puts the collider's top level with the station's origin. The visible
    // slab below is centred at -0.24 and so shows 1 cm higher.
    slab->center = {0.0f, -0.25f, 0.0f};
    batch.AddBox(o + Vector3(0, -0.24f, 0), none, {30.0f, 0.5f, 22.0f}, kConcrete);
    // The canopy spans 5.1 to 5.7 and the coloured band 4.8 to 5.2, 0.15 wider on each side so
    // their faces do not coincide. The pillars end at 5.0, inside the band.
    batch.AddBox(o + Vector3(0, 5.4f, 0), none, {18.0f, 0.6f, 10.0f}, Color(0.94f, 0.94f, 0.92f));
    batch.AddBox(o + Vector3(0, 5.0f, 0), none, {18.3f, 0.4f, 10.3f}, kBrand);
    for (float x : {-7.5f, 7.5f})
        for (float z : {-3.8f, 3.8f})
            batch.AddBox(o + Vector3(x, 2.5f, z), none, {0.45f, 5.0f, 0.45f}, kConcrete);
    for (float x : {-4.0f, 4.0f}) {
        batch.AddBox(o + Vector3(x, 0.1f, 0), none, {1.4f, 0.2f, 5.0f}, kConcrete);
        for (float z : {-1.4f, 1.4f}) {
            batch.AddBox(o + Vector3(x, 0.95f, z), none, {0.8f, 1.7f, 0.55f}, kBrand);
            // Slightly larger than the pump in x and z, so this light panel shows on all four
            // sides.
            batch.AddBox(o + Vector3(x, 1.45f, z), none, {0.84f, 0.35f, 0.6f}, Color(0.95f, 0.95f, 0.95f));
        }
    }
    // The shop behind the pumps, its front glazed.
    const Vector3 shop = o + Vector3(0, 0, -14.0f);
    batch.AddBox(shop + Vector3(0, 2.0f, 0), none, {14.0f, 4.0f, 7.0f}, Color(0.92f, 0.9f, 0.86f));
    // The shop's front wall is at z = 3.5 from its centre; the pane reaches 3.57 and stands just
    // clear of it.
    batch.AddBox(shop + Vector3(0, 1.7f, 3.52f), none, {10.0f, 2.2f, 0.1f}, kWindows);
    batch.AddBox(shop + Vector3(0, 4.2f, 0), none, {14.4f, 0.5f, 7.4f}, kBrand);
    // The price sign by the road.
    const Vector3 sign = o + Vector3(-13.0f, 0, 9.0f);
    batch.AddBox(sign + Vector3(0, 2.5f, 0), none, {0.3f, 5.0f, 0.3f}, kPole);
    batch.AddBox(sign + Vector3(0, 5.6f, 0), none, {0.3f, 2.2f, 2.6f}, kBrand);
}

// Places along the verges: every `step` along each ordinary lane, `offset`
// to its right, wherever no other lane comes nearer than kVergeNear. Each
// place is offered to `take` (which may refuse it) with the road's height there.
template <class Take>
void AlongVerges(const game::MapTrafficData& map, const LaneClearance& lanes, float step, float offset,
                 Take&& take) {
    for (const game::Road& road : map.RoadData) {
        // Roads with an intersection number are the junctions' own; their verges stay bare.
        if (road.IntersectionID >= 0) continue;
        for (const game::Lane& lane : road.Lanes) {
            game::LaneBezierHandler* curve = lane.Bezier.get();
            if (!curve) continue;
            const float length = curve->GetLength(16);
            // Starts half a step in, so places keep away from the lane's ends: a lane 40 long with
            // a step of 16 gets 8 and 24. A lane of no length gets none, which also avoids
            // dividing by zero.
            for (float d = step * 0.5f; d < length; d += step) {
                const float t = d / length;
                const Vector3 at = curve->GetPosition(t, true);
                Vector3 ahead = curve->GetVelocity(t);
                // Flattened so that the offset stays level on a slope and its full length counts
                // sideways.
                ahead.y = 0.0f;
                const Vector3 right = Vector3::Cross(Vector3::up(), ahead.normalized()).normalized();
                const Vector3 p = at + right * offset;
                if (lanes.Nearest(p, kVergeNear) < kVergeNear) continue;
                // The lane point goes along too, so that a caller can turn things toward the road.
                take(Vector3(p.x, at.y, p.z), at);
            }
        }
    }
}

// Probes nine points: corners, middles of the sides and the centre. On the largest lot, 20 by 20,
// they are 10 apart and no spot is farther than about 7.1 from one, so a clearance above that
// leaves no gap for a lane.
bool FootprintClear(const LaneClearance& lanes, const Footprint& f, float clearance) {
    for (float u : {0.0f, 0.5f, 1.0f})
        for (float v : {0.0f, 0.5f, 1.0f}) {
            Vector3 p{f.x0 + (f.x1 - f.x0) * u, 0, f.z0 + (f.z1 - f.z0) * v};
            if (lanes.Nearest(p, clearance) < clearance) return false;
        }
    return true;
}

GameObject* MakeRoot(Scene& scene, const char* name) {
    return scene.CreateGameObject(name);
}

}  // namespace

// Covers the square inside the ring with parallel paths along x, one every 40 in z starting at -r,
// all at height 0.
std::vector<sdk::TerrainShaping::Path> CityDressing::CityGround() {
    std::vector<sdk::TerrainShaping::Path> rows;
    const float r = TrafficMaps::RingHalfSize;
    for (float z = -r; z <= r; z += 40.0f) rows.push_back({{{-r, 0, z}, {r, 0, z}}, 22.0f});
    return rows;
}

std::vector<sdk::TerrainShaping::Disc> CityDressing::CitySites() {
    return {{TrafficMaps::PetrolStation, kStationRadius}};
}

CityDressing CityDressing::AddCity(Scene& scene, const game::MapTrafficData& map, const RoadGraph& graph) {
    CityDressing out;
    out.Root = MakeRoot(scene, "City");
    LaneClearance lanes(map);
    RandomSource rng(20240611u);
    StaticBatch batch(kChunk);
    Kit kit;
    const float r = TrafficMaps::RingHalfSize;
    const float ground = -kSink;

    // Buildings: a lot every kLot inside the ring wherever the footprint keeps clear of the lanes;
    // taller toward the middle.
    std::vector<Footprint> built;
    // Lots are centred half a lot inside the ring. Buildings are at most 20 wide on a lattice of
    // 24, so neighbours keep at least 4 between them.
    for (float z = -r + 12.0f; z <= r - 12.0f; z += kLot) {
        for (float x = -r + 12.0f; x <= r - 12.0f; x += kLot) {
            const float w = rng.Range(12.0f, 20.0f), d = rng.Range(12.0f, 20.0f);
            // About one lot in eight is left open; the tree pass below can plant it, as it finds
            // no footprint there.
            const bool plaza = rng.value() < 0.12f;
            Footprint f{x - w * 0.5f, z - d * 0.5f, x + w * 0.5f, z + d * 0.5f};
            if (plaza || !FootprintClear(lanes, f, BuildingClearance)) continue;
            // Zero at the centre and 1 at the ring, measured along the larger axis. The squared
            // falloff makes height drop quickly: halfway out the bonus of 3 to 14 floors is
            // weighted by 0.25 and becomes about 1 to 4.
            const float edge = std::max(std::abs(x), std::abs(z)) / r;
            const int floors =
                rng.Range(2, 5) + int(std::lround((1.0f - edge) * (1.0f - edge) * rng.Range(3.0f, 14.0f)));
            // Sunk 0.4 below the ground so that no gap shows under the walls.
            AddBuilding(batch, rng, {x, ground - 0.4f, z}, w, d, floors);
            built.push_back(f);
        }
    }
    out.Buildings = int(built.size());

    // Trees: in the courtyards and plazas inside the ring, in rows along the verges outside it.
    const Footprint station{
        TrafficMaps::PetrolStation.x - kStationRadius, TrafficMaps::PetrolStation.z - kStationRadius,
        TrafficMaps::PetrolStation.x + kStationRadius, TrafficMaps::PetrolStation.z + kStationRadius};
    for (float z = -r + 12.0f; z <= r - 12.0f; z += kTreeStep) {
        for (float x = -r + 12.0f; x <= r - 12.0f; x += kTreeStep) {
            // A shift of up to 4 each way hides the lattice; neighbours 15 apart still keep at
            // least 7.
            const Vector3 p{x + rng.Range(-4.0f, 4.0f), 0, z + rng.Range(-4.0f, 4.0f)};
            // The draw comes first, so more than half the spots are dropped without a lane search.
            if (rng.value() > 0.45f || lanes.Nearest(p, 8.0f) < 8.0f) continue;
            bool blocked = false;
            // The widest crown reaches 2.2 * 1.3 = 2.86 from its trunk, so a margin of 3 keeps
            // leaves out of the walls.
            for (const Footprint& f : built) blocked = blocked || f.Contains(p.x, p.z, 3.0f);
            if (blocked) continue;
            AddTree(batch, kit, rng, {p.x, ground, p.z});
            ++out.Trees;
        }
    }
    AlongVerges(map, lanes, kVergeStep, kVergeOffset, [&](Vector3 p, Vector3) {
        // The same square the lattice above has planted; refusing it here keeps the two passes
        // from overlapping.
        const bool inside = std::abs(p.x) < r - 12.0f && std::abs(p.z) < r - 12.0f;
        if (inside || rng.value() > 0.8f || station.Contains(p.x, p.z, 4.0f) ||
            Vector3::Distance({p.x, 0, p.z}, TrafficMaps::LakeSite) < kLakeKeepOut)
            return;
        // The shift is at most 2.83 in all, so a tree placed 9 from a lane stays more than 6 away.
        // The height comes from the road there, lowered to the ground beside it.
        AddTree(batch, kit, rng, p + Vector3(rng.Range(-2.0f, 2.0f), -kSink, rng.Range(-2.0f, 2.0f)));
        ++out.Trees;
    });

    // Street lights along the straight city streets, both sides, staggered.
    for (const RoadGraph::Edge& e : graph.Edges) {
        // A zero start tangent marks a straight street. Lights are set along the line from node to
        // node, so a curved edge must not get past this.
        if (!e.Pavements || e.FromTangent != Vector3::zero()) continue;
        const Vector3 a = graph.Nodes[std::size_t(e.From)].Position,
                      b = graph.Nodes[std::size_t(e.To)].Position;
        const Vector3 along = (b - a).normalized();
        const Vector3 right = Vector3::Cross(Vector3::up(), along).normalized();
        // The junctions at both ends are cut off. A street shorter than that gives a negative
        // length, and the loop then places nothing.
        const float length = Vector3::Distance(a, b) - 2.0f * graph.JunctionRadius;
        const float side = RoadDressing::HalfWidth(e.LanesPerDirection, graph.LaneSpacing) + 0.6f;
        int k = 0;
        // Each step is half of kLightStep and changes sides, so one pavement has a light every 32.
        // With a length of 70 they stand at 16, 32, 48 and 64: right, left, right, left.
        for (float s = kLightStep * 0.5f; s < length; s += kLightStep * 0.5f, ++k) {
            const float sign = (k % 2 == 0) ? 1.0f : -1.0f;
            const Vector3 foot = a + along * (graph.JunctionRadius + s) + right * (side * sign) +
                                 Vector3(0, RoadDressing::KerbHeight, 0);
            // Points from the lamp back across the road, whichever side it stands on.
            AddLight(batch, kit, foot, right * -sign);
            ++out.Lights;
        }
    }

    AddPetrolStation(batch, scene, out.Root->transform(), out);
    out.LakeSite = scene.CreateGameObject("Lake Site", out.Root->transform());
    out.LakeSite->transform()->SetPosition(TrafficMaps::LakeSite);
    // Goes last: pieces have to be in the batch before it is built.
    out.Chunks = batch.Build(scene, out.Root->transform(), "City", StaticBatch::SceneryMaterial(), 0, true);
    return out;
}

// The returned record has just its root; the counts and chunks go into the record handed to Dress.
// Scene and map are captured by reference and must still exist when it runs.
CityDressing CityDressing::AddCountryside(Scene& scene, const game::MapTrafficData& map) {
    CityDressing out;
    out.Root = MakeRoot(scene, "Countryside");
    out.Root->AddComponent<DressWhenShown>()->Dress = [&scene, &map](CityDressing& dressed) {
        DressCountryside(scene, map, dressed);
    };
    return out;
}

// `out.Root` must be set beforehand, as the chunks are hung under it.
void CityDressing::DressCountryside(Scene& scene, const game::MapTrafficData& map, CityDressing& out) {
    LaneClearance lanes(map);
    RandomSource rng(19870305u);
    StaticBatch batch(kChunk);
    Kit kit;
    std::vector<Vector3> barns;
    AlongVerges(map, lanes, kVergeStep, kVergeOffset, [&](Vector3 p, Vector3 road) {
        // One draw decides the place: below 0.02 a barn, up to 0.55 a tree, above that nothing. A
        // barn draw within 300 of an earlier barn becomes a tree instead.
        const float chance = rng.value();
        bool farFromBarns = true;
        for (Vector3 b : barns) farFromBarns = farFromBarns && Vector3::Distance(b, p) > 300.0f;
        if (chance < 0.02f && farFromBarns) {
            // A barn beside the road, its gable toward it, a little farther back than the trees.
            const Vector3 toRoad = Vector3(road.x - p.x, 0, road.z - p.z).normalized();
            // Moves 2 away from the road, so a barn's centre is about 13.5 from the lane's centre
            // line.
            const Vector3 base = p - toRoad * 2.0f - Vector3(0, kSink, 0);
            const Quaternion facing = Quaternion::LookRotation(toRoad);
            batch.AddBox(base + Vector3(0, 2.5f, 0), facing, {9.0f, 5.0f, 7.0f}, Color(0.62f, 0.2f, 0.16f));
            // The roof is a square beam turned 45 degrees about the axis toward the road and half
            // sunk in the barn. Its half diagonal is about 3.25, which puts the ridge near 8.25,
            // and its 7.3 length overhangs each gable by 0.15.
            batch.AddBox(base + Vector3(0, 5.0f, 0), facing * Quaternion::Euler(0, 0, 45.0f),
                         {4.6f, 4.6f, 7.3f}, Color(0.3f, 0.3f, 0.32f));
            barns.push_back(p);
            return;
        }
        if (chance > 0.55f) return;
        AddTree(batch, kit, rng, p + Vector3(rng.Range(-3.0f, 3.0f), -kSink, rng.Range(-3.0f, 3.0f)));
        ++out.Trees;
    });
    out.Buildings = int(barns.size());
    out.Chunks =
        batch.Build(scene, out.Root->transform(), "Countryside", StaticBatch::SceneryMaterial(), 0, true);
}

}  // namespace content
