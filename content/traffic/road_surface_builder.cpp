#include "content/traffic/road_surface_builder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "content/traffic/traffic_layers.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector2.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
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
// Convex hull colliders keep this margin round their points.
constexpr float kHullMargin = 0.01f;
// How far a junction pad's lips reach each way across the ends of its roads.
constexpr float kPadOverlap = 0.5f;
// The drawn pad reaches this far onto each road's end: edges that only meet
// leave a hairline of the ground showing between them.
constexpr float kPadDrawnOverlap = 0.25f;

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

// A slab `width` across and `length` along `along`, its top face centred on `top`.
void AddBox(Scene& scene, Transform* parent, Vector3 top, Vector3 along, float width, float length) {
    GameObject* go = scene.CreateGameObject("Road Collider", parent);
    go->layer = TrafficLayers::Register().Road;
    go->tag = "street";
    go->transform()->SetPositionAndRotation(top, Quaternion::LookRotation(along));
    auto* box = go->AddComponent<BoxCollider>();
    box->size = {width, kSurfaceThickness, length};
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

std::vector<Vector3> RoadSurfaceBuilder::PadOutline(Vector3 position, const std::vector<PadArm>& arms,
                                                    float reach) {
    std::vector<Vector2> points;
    for (const PadArm& arm : arms) {
        Vector2 along(arm.Direction.x, arm.Direction.z);
        if (along.sqrMagnitude() < 1e-12f || !(arm.Width > 0.0f)) continue;
        along = along.normalized();
        const Vector2 side(along.y, -along.x);
        const float half = arm.Width * 0.5f;
        for (float s : {-1.0f, 1.0f}) {
            points.push_back(along * reach + side * (s * half));
            points.push_back(along * -half + side * (s * half));
        }
    }
    // Andrew's monotone chain; the lower and upper chains meet at the extremes.
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t base = hull.size();
        for (std::size_t k = 0; k < points.size(); ++k) {
            Vector2 p = pass == 0 ? points[k] : points[points.size() - 1 - k];
            while (hull.size() >= base + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 1e-6f)
                hull.pop_back();
            hull.push_back(p);
        }
        if (!hull.empty()) hull.pop_back();  // the next chain starts there
    }
    std::vector<Vector3> outline;
    if (hull.size() < 3) return outline;
    for (Vector2 p : hull) outline.push_back(position + Vector3(p.x, 0.0f, p.y));
    return outline;
}

void RoadSurfaceBuilder::AddPad(Scene& scene, Transform* parent, Vector3 position,
                                const std::vector<PadArm>& arms, float reach) {
    const std::vector<Vector3> outline = PadOutline(position, arms, reach);
    if (outline.empty()) return;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Junction Pad";
    for (const Vector3& p : PadOutline(position, arms, reach + kPadDrawnOverlap)) {
        mesh->vertices.push_back(p - position);
        mesh->normals.push_back(Vector3::up());
        mesh->uv.emplace_back((p.x - position.x) / reach, (p.z - position.z) / reach);
    }
    // A fan over the convex outline; counter-clockwise from above is clockwise seen from the front.
    for (std::uint32_t i = 1; i + 1 < outline.size(); ++i)
        mesh->triangles.insert(mesh->triangles.end(), {0, i + 1, i});
    mesh->RecalculateBounds();
    mesh->MarkModified();
    GameObject* pad = SurfaceObject(scene, parent, "Junction Surface", mesh);
    pad->transform()->SetPosition(position + Vector3(0.0f, 0.01f, 0.0f));

    // The collider is the same outline as a slab; the hull's margin brings its top flush with the road.
    auto slab = std::make_shared<CollisionMesh>();
    for (const Vector3& p : outline) {
        slab->vertices.push_back(p - position - Vector3(0.0f, kHullMargin, 0.0f));
        slab->vertices.push_back(p - position - Vector3(0.0f, kSurfaceThickness - kHullMargin, 0.0f));
    }
    GameObject* go = scene.CreateGameObject("Road Collider", parent);
    go->layer = TrafficLayers::Register().Road;
    go->tag = "street";
    go->transform()->SetPosition(position);
    auto* hull = go->AddComponent<MeshCollider>();
    hull->convex = true;
    hull->sharedMesh = std::move(slab);
    // And a lip across each road's end, reaching under the road's strip, whose slabs end square to
    // their chords on a curve and so leave the outer lane's edge uncovered there.
    for (const PadArm& arm : arms) {
        const Vector3 along = Vector3(arm.Direction.x, 0.0f, arm.Direction.z).normalized();
        if (along == Vector3::zero() || !(arm.Width > 0.0f)) continue;
        AddBox(scene, parent, position + along * reach, along, arm.Width, 2.0f * kPadOverlap);
    }
}

}  // namespace content
