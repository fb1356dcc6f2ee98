/*
 * Places groups of cones, barriers, crates or barrels beside the long roads of one map. Add first
 * walks the roads and notes a point and a direction for each chosen one, then instantiates a
 * single prefab that turns each place into a group through AddGroup. The manager sits on the
 * props' common root, and its list is filled last, when the props exist. A map with no fitting
 * road still gets the root, with a count of 0.
 */
#include "content/world/world_props.hpp"

#include "content/traffic/traffic_layers.hpp"
#include "content/world/world_meshes.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"

namespace content {

using namespace engine;

namespace {

// Roads shorter than this get no props (connectors, junction pieces).
constexpr float kMinRoadLength = 120.0f;
// From the kerb lane's centre line to the props' line, past the road's edge.
constexpr float kKerbOffset = 4.0f;

// Made once per Add and handed to every prop, so props of a kind share meshes and materials
// instead of building their own. The collider sizes in AddGroup repeat these dimensions and have
// to follow them.
struct PropKit {
    std::shared_ptr<Mesh> cone = WorldMeshes::Cone(0.42f, 0.17f, 0.72f, 12);
    std::shared_ptr<Mesh> barrier = MeshBuilder::Box({0.35f, 0.9f, 2.0f});
    std::shared_ptr<Mesh> crate = MeshBuilder::Box({0.9f, 0.9f, 0.9f});
    std::shared_ptr<Mesh> barrel = MeshBuilder::Cylinder(0.3f, 0.9f, 14);
    std::shared_ptr<Material> orange = Paint(Color(0.95f, 0.42f, 0.08f));
    std::shared_ptr<Material> stripes = Paint(Color(0.85f, 0.15f, 0.12f));
    std::shared_ptr<Material> wood = Paint(Color(0.55f, 0.38f, 0.2f));
    std::shared_ptr<Material> steel = Paint(Color(0.15f, 0.3f, 0.55f));
    int layer = EnsureLayer("Props");

    static std::shared_ptr<Material> Paint(Color c) {
        auto m = std::make_shared<Material>(Shader::Find("Standard"));
        m->SetColor(c);
        return m;
    }
};

// One prop, its pose in world space; `centreHeight` lifts its mesh origin off the ground.
GameObject* AddProp(GameObject& root, const PropKit& kit, const char* name, std::shared_ptr<Mesh> mesh,
                    std::shared_ptr<Material> material, Vector3 ground, Quaternion rotation, float mass) {
    GameObject* go = root.scene()->CreateGameObject(name, root.transform());
    go->layer = kit.layer;
    go->transform()->SetPositionAndRotation(ground, rotation);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetMaterial(std::move(material));
    auto* body = go->AddComponent<Rigidbody>();
    body->mass = mass;
    go->AddComponent<game::UnfreezeOnCollision>();
    return go;
}

void Box(GameObject* go, Vector3 size, Vector3 centre) {
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->center = centre;
}

// Returns how many props it made. The kind cycles through four layouts: places 0 to 3 get 5 cones,
// 2 barriers, 3 crates and 3 barrels, and place 4 starts over with cones.
int AddGroup(GameObject& root, const PropKit& kit, int kind, Vector3 at, Vector3 along, Quaternion facing) {
    int n = 0;
    switch (kind % 4) {
        case 0:  // a row of cones
            for (int i = 0; i < 5; ++i, ++n) {
                GameObject* c = AddProp(root, kit, "Cone", kit.cone, kit.orange,
                                        at + along * (float(i) * 2.5f - 5.0f), facing, 3.0f);
                // The cone's mesh has its base at y = 0, so the box is raised by half its height;
                // the other kinds have their origin in the middle and are lifted as a whole
                // instead.
                Box(c, {0.36f, 0.72f, 0.36f}, {0, 0.36f, 0});
            }
            break;
        case 1:  // barriers end to end
            for (int i = 0; i < 2; ++i, ++n) {
                GameObject* b =
                    AddProp(root, kit, "Barrier", kit.barrier, kit.stripes,
                            at + along * (float(i) * 2.2f - 1.1f) + Vector3(0, 0.45f, 0), facing, 20.0f);
                Box(b, {0.35f, 0.9f, 2.0f}, Vector3::zero());
            }
            break;
        case 2: {  // two crates with one on top
            // The lower two centres lie 1.0 apart, so crates 0.9 wide leave a gap of 0.1 and do
            // not start out overlapping; the top one starts at 0.9, the height of a crate.
            Vector3 places[3] = {at - along * 0.5f, at + along * 0.5f, at + Vector3(0, 0.9f, 0)};
            for (Vector3 p : places) {
                GameObject* c =
                    AddProp(root, kit, "Crate", kit.crate, kit.wood, p + Vector3(0, 0.45f, 0), facing, 15.0f);
                Box(c, {0.9f, 0.9f, 0.9f}, Vector3::zero());
                ++n;
            }
            break;
        }
        default: {                                                // three barrels in a triangle
            Vector3 side = Vector3::Cross(Vector3::up(), along);  // away from the road
            // The centres are 0.7 apart along the road and about 0.69 from the third, just over
            // the barrels' diameter of 0.6.
            Vector3 places[3] = {at - along * 0.35f, at + along * 0.35f, at + side * 0.6f};
            for (Vector3 p : places) {
                GameObject* b = AddProp(root, kit, "Barrel", kit.barrel, kit.steel, p + Vector3(0, 0.45f, 0),
                                        facing, 30.0f);
                auto* capsule = b->AddComponent<CapsuleCollider>();
                capsule->radius = 0.3f;
                capsule->height = 0.9f;
                ++n;
            }
            break;
        }
    }
    return n;
}

}  // namespace

WorldProps WorldProps::Add(Scene& scene, const game::MapTrafficData& map, float laneSpacing, float groundDrop,
                           int everyNth) {
    WorldProps out;
    // Places first, then one prefab: every prop is set up before any awakes.
    struct Place {
        Vector3 at, along;
    };
    std::vector<Place> places;
    int longRoads = 0;
    for (const game::Road& road : map.RoadData) {
        // The empty check has to come before back(), which is undefined on an empty list.
        if (road.IntersectionID >= 0 || road.Lanes.empty()) continue;
        game::LaneBezierHandler* kerb = road.Lanes.back().Bezier.get();
        if (!kerb || kerb->GetLength(8) < kMinRoadLength) continue;
        // Counts every long road, even the skipped ones: with 3, roads 0, 3 and 6 are taken. The
        // max keeps a zero or negative value out of the modulo.
        if (longRoads++ % std::max(1, everyNth) != 0) continue;
        Vector3 mid = kerb->GetPosition(0.5f, true);
        Vector3 along = kerb->GetVelocity(0.5f).normalized();
        // Without a direction there is neither a side to put the group on nor a way to face it.
        if (along == Vector3::zero()) continue;
        Vector3 right = Vector3::Cross(Vector3::up(), along);
        // With a lane spacing of 4, the group stands 6 to the right of the kerb lane's middle,
        // lowered to the ground.
        places.push_back(
            {mid + right * (laneSpacing * 0.5f + kKerbOffset) - Vector3(0, groundDrop, 0), along});
    }
    int* count = &out.Count;
    // Refers to places and out.Count, both local to this call, so the prefab must not be
    // instantiated after Add returns.
    Prefab prefab{"Props", [&places, count](GameObject& root) {
                      root.AddComponent<game::UnfreezeManager>();
                      PropKit kit;
                      for (std::size_t i = 0; i < places.size(); ++i)
                          *count += AddGroup(root, kit, int(i), places[i].at, places[i].along,
                                             Quaternion::LookRotation(places[i].along));
                  }};
    GameObject* root = scene.Instantiate(prefab, Vector3::zero(), Quaternion::identity());
    out.Manager = root->GetComponent<game::UnfreezeManager>();
    if (out.Manager) out.Manager->PopulateList();
    return out;
}

}  // namespace content
