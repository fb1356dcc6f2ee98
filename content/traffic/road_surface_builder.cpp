#include "content/traffic/road_surface_builder.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/traffic/traffic_layers.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"

namespace content {

using namespace engine;

namespace {

constexpr float kSurfaceThickness = 0.5f;
// Longer slabs are cut into pieces: rays down onto a box hundreds of metres
// long miss it in places (the physics' box ray test loses precision).
constexpr float kMaxSlabLength = 50.0f;

std::shared_ptr<Material> AsphaltMaterial() {
    static std::weak_ptr<Material> shared;
    if (auto m = shared.lock()) return m;
    auto m = std::make_shared<Material>(Shader::Find("Standard"));
    m->name = "Asphalt";
    m->SetColor(Color(0.18f, 0.18f, 0.2f));
    shared = m;
    return m;
}

GameObject* SurfaceObject(Scene& scene, Transform* parent, const char* name, std::shared_ptr<Mesh> mesh) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->layer = TrafficLayers::Register().Road;
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetMaterial(AsphaltMaterial());
    return go;
}

// A flat slab whose top face is the road surface from a to b.
void AddSlab(Scene& scene, Transform* parent, Vector3 a, Vector3 b, float width) {
    Vector3 along = b - a;
    float length = along.magnitude();
    if (length <= 0.0f) return;
    GameObject* go = scene.CreateGameObject("Road Collider", parent);
    go->layer = TrafficLayers::Register().Road;
    go->tag = "street";  // the motorbike's surface table knows roads by this tag
    go->transform()->SetPositionAndRotation((a + b) * 0.5f, Quaternion::LookRotation(along));
    auto* box = go->AddComponent<BoxCollider>();
    // A little longer than the segment so neighbouring slabs overlap at bends.
    box->size = {width, kSurfaceThickness, length + 0.5f};
    box->center = {0.0f, -kSurfaceThickness * 0.5f, 0.0f};
}

}  // namespace

void RoadSurfaceBuilder::AddStrip(Scene& scene, Transform* parent, const std::vector<Vector3>& centre,
                                  float width) {
    if (centre.size() < 2) return;
    GameObject* strip = SurfaceObject(scene, parent, "Surface", MeshBuilder::RoadRibbon(centre, width));
    for (std::size_t i = 1; i < centre.size(); ++i) {
        Vector3 a = centre[i - 1], b = centre[i];
        int pieces = std::max(1, static_cast<int>(std::ceil(Vector3::Distance(a, b) / kMaxSlabLength)));
        for (int k = 0; k < pieces; ++k)
            AddSlab(scene, strip->transform(), Vector3::Lerp(a, b, float(k) / float(pieces)),
                    Vector3::Lerp(a, b, float(k + 1) / float(pieces)), width);
    }
}

void RoadSurfaceBuilder::AddPad(Scene& scene, Transform* parent, Vector3 position, float size) {
    GameObject* pad = SurfaceObject(scene, parent, "Junction Surface", MeshBuilder::Plane(size, size));
    pad->transform()->SetPosition(position + Vector3(0.0f, 0.01f, 0.0f));
    AddSlab(scene, pad->transform(), position - Vector3(0, 0, size * 0.5f),
            position + Vector3(0, 0, size * 0.5f), size);
}

}  // namespace content
