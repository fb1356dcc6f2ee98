#include "content/traffic/traffic_car_templates.hpp"

#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/color.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "game/traffic/ai_car_handler.hpp"
#include "game/vehicles/vehicle_ref_data.hpp"

namespace content {

using namespace engine;

namespace {

struct CarShape {
    const char* name;
    Vector3 body;      // width, height, length of the lower body
    Vector3 cabin;     // size of the cabin on top
    float cabinShift;  // cabin centre along the length, from the body centre
    Color paint;
    float wheelRadius;
    bool taxiSign;
    float mass;
};

constexpr CarShape kShapes[] = {
    {"Sedan", {1.8f, 0.7f, 4.6f}, {1.6f, 0.6f, 2.4f}, -0.2f, {0.55f, 0.1f, 0.1f}, 0.34f, false, 1300.0f},
    {"Hatchback",
     {1.7f, 0.7f, 3.9f},
     {1.55f, 0.65f, 2.2f},
     -0.5f,
     {0.15f, 0.35f, 0.6f},
     0.32f,
     false,
     1100.0f},
    {"Van", {2.0f, 1.0f, 5.0f}, {1.9f, 1.1f, 3.6f}, -0.6f, {0.85f, 0.85f, 0.82f}, 0.38f, false, 2200.0f},
    {"Pickup", {1.9f, 0.8f, 5.2f}, {1.75f, 0.7f, 1.9f}, 0.6f, {0.2f, 0.45f, 0.25f}, 0.4f, false, 1900.0f},
    {"Taxi", {1.8f, 0.7f, 4.6f}, {1.6f, 0.6f, 2.4f}, -0.2f, {0.95f, 0.75f, 0.1f}, 0.34f, true, 1300.0f},
};

std::shared_ptr<Material> Paint(const std::string& key, Color c) {
    static std::map<std::string, std::weak_ptr<Material>> cache;
    if (auto m = cache[key].lock()) return m;
    auto m = std::make_shared<Material>(Shader::Find("Standard"));
    m->name = key;
    m->SetColor(c);
    cache[key] = m;
    return m;
}

GameObject* Part(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> paint, Vector3 localPosition, int layer) {
    GameObject* go = parent.scene()->CreateGameObject(name, parent.transform());
    go->layer = layer;
    go->transform()->SetLocalPosition(localPosition);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetMaterial(std::move(paint));
    return go;
}

// Meshes, paints and the horn sound are made once per template and shared by every copy.
struct CarAssets {
    std::shared_ptr<Mesh> body, cabin, sign, tyre, lamp;
    std::shared_ptr<Material> paint, glass, signPaint, rubber, lampOff, lampOn;
    std::shared_ptr<AudioClip> horn;
};

// Two lamps at the rear corners, grouped so one move shows or hides both.
Transform* HazardLamps(GameObject& root, const CarShape& s, const char* name, const CarAssets& a,
                       const std::shared_ptr<Material>& paint, float ride, int layer) {
    GameObject* group = root.scene()->CreateGameObject(name, root.transform());
    group->layer = layer;
    group->transform()->SetLocalPosition({0.0f, ride + s.body.y * 0.7f, -s.body.z * 0.5f - 0.02f});
    for (float side : {-1.0f, 1.0f})
        Part(*group, "Lamp", a.lamp, paint, {side * (s.body.x * 0.5f - 0.2f), 0, 0}, layer);
    return group->transform();
}

Prefab Build(const CarShape& shape, const TrafficLayers& layers) {
    auto a = std::make_shared<CarAssets>();
    a->body = MeshBuilder::Box(shape.body);
    a->cabin = MeshBuilder::Box(shape.cabin);
    a->sign = MeshBuilder::Box({0.6f, 0.2f, 0.3f});
    a->tyre = MeshBuilder::Cylinder(shape.wheelRadius, 0.25f, 12);
    a->lamp = MeshBuilder::Box({0.25f, 0.12f, 0.05f});
    a->paint = Paint(shape.name, shape.paint);
    a->glass = Paint("Glass", {0.12f, 0.14f, 0.18f});
    a->signPaint = Paint("Taxi Sign", {1.0f, 1.0f, 0.9f});
    a->rubber = Paint("Tyre", {0.05f, 0.05f, 0.05f});
    a->lampOff = Paint("Hazard Off", {0.35f, 0.2f, 0.05f});
    a->lampOn = Paint("Hazard On", {1.0f, 0.55f, 0.0f});
    a->horn = AudioSynth::Horn();
    return Prefab{shape.name, [shape, layers, a](GameObject& root) {
                      const CarShape& s = shape;
                      const int layer = layers.Traffic;
                      root.layer = layer;
                      float ride = s.wheelRadius * 0.9f;

                      auto* body = root.AddComponent<Rigidbody>();
                      body->mass = s.mass;
                      body->isKinematic = true;
                      body->useGravity = false;
                      auto* collider = root.AddComponent<BoxCollider>();
                      collider->center = {0.0f, ride + (s.body.y + s.cabin.y) * 0.5f, 0.0f};
                      collider->size = {s.body.x, s.body.y + s.cabin.y, s.body.z};

                      Part(root, "Body", a->body, a->paint, {0, ride + s.body.y * 0.5f, 0}, layer);
                      Part(root, "Cabin", a->cabin, a->glass,
                           {0, ride + s.body.y + s.cabin.y * 0.5f, s.cabinShift}, layer);
                      if (s.taxiSign)
                          Part(root, "Taxi Sign", a->sign, a->signPaint,
                               {0, ride + s.body.y + s.cabin.y + 0.1f, s.cabinShift}, layer);

                      auto* ref = root.AddComponent<game::VehicleRefData>();
                      float wx = s.body.x * 0.5f - 0.1f, wz = s.body.z * 0.5f - s.wheelRadius - 0.3f;
                      for (Vector3 at : {Vector3{-wx, s.wheelRadius, wz}, Vector3{wx, s.wheelRadius, wz},
                                         Vector3{-wx, s.wheelRadius, -wz}, Vector3{wx, s.wheelRadius, -wz}}) {
                          // The wheel keeps the car's axes so it spins about its own right axis;
                          // the tyre inside it is turned to lie along that axis.
                          GameObject* wheel = root.scene()->CreateGameObject("Wheel", root.transform());
                          wheel->layer = layer;
                          wheel->transform()->SetLocalPosition(at);
                          GameObject* t = Part(*wheel, "Tyre", a->tyre, a->rubber, Vector3::zero(), layer);
                          t->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
                          ref->Wheels.emplace_back(wheel->transform());
                      }

                      GameObject* hornObj = root.scene()->CreateGameObject("Horn", root.transform());
                      auto* horn = hornObj->AddComponent<AudioSource>();
                      horn->clip = a->horn;
                      horn->playOnAwake = false;
                      horn->spatialBlend = 1.0f;
                      ref->HornAudio = horn;

                      Transform* off = HazardLamps(root, s, "HazardLightsOff", *a, a->lampOff, ride, layer);
                      Transform* on = HazardLamps(root, s, "HazardLightsOn", *a, a->lampOn, ride, layer);
                      game::AICarHandler* handler = root.AddComponent<game::AICarHandler>();
                      on->SetLocalPosition(handler->HLMovedPos);
                      ref->HazardLightsOff = off;
                      ref->HazardLightsOn = on;
                      ref->CarHandlerScript = handler;
                      ref->Body = body;
                      ref->ColliderObj = &root;
                  }};
}

}  // namespace

std::vector<Prefab> TrafficCarTemplates::All(const TrafficLayers& layers) {
    std::vector<Prefab> out;
    for (const CarShape& s : kShapes) out.push_back(Build(s, layers));
    return out;
}

}  // namespace content
