/*
 * Builds one prefab per row of a shape table, in two stages. Build first makes the meshes,
 * materials and horn clip for a shape; the function stored in the prefab then runs on a new root
 * object and assembles body, wheels, horn and lamps from those shared assets. In the root's space
 * +z is the front and y = 0 is the level the tyres stand on, while body heights are counted from
 * `ride`, its underside. VehicleRefData on the root collects pointers to the finished pieces.
 */
#include "content/traffic/traffic_car_templates.hpp"

#include <map>
#include <memory>
#include <string>

#include "content/traffic/brake_lights.hpp"
#include "content/world/static_batch.hpp"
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

// Selects the branches in BodyMesh and, for the lorry, the tyre size and collider height. Car is
// the common shape with no extras.
enum class Kind { Car, Van, Lorry, Taxi };

struct CarShape {
    const char* name;
    Kind kind;
    Vector3 body;      // width, height, length of the lower body (a lorry's chassis and cab)
    Vector3 cabin;     // the glasshouse on top (a lorry's cargo box)
    // Negative in every row, which sets the cabin back: the saloon's spans z from -1.35 to 0.95 on
    // a body from -2.3 to 2.3.
    float cabinShift;  // its centre along the length, from the body centre
    Color paint;
    float wheelRadius;
    float mass;
};

// All() turns each row into a prefab in this order, so a new row is enough to add a template
// unless it needs its own Kind.
constexpr CarShape kShapes[] = {
    {"Saloon",
     Kind::Car,
     {1.8f, 0.65f, 4.6f},
     {1.6f, 0.6f, 2.3f},
     -0.2f,
     {0.6f, 0.1f, 0.12f},
     0.34f,
     1300.0f},
    {"Hatchback",
     Kind::Car,
     {1.7f, 0.65f, 3.9f},
     {1.55f, 0.65f, 2.3f},
     -0.45f,
     {0.16f, 0.38f, 0.66f},
     0.32f,
     1100.0f},
    {"Van",
     Kind::Van,
     {2.0f, 0.95f, 5.0f},
     {1.96f, 1.05f, 3.9f},
     -0.45f,
     {0.88f, 0.88f, 0.86f},
     0.38f,
     2200.0f},
    {"Lorry",
     Kind::Lorry,
     {2.3f, 1.1f, 7.6f},
     {2.4f, 2.4f, 5.2f},
     -1.1f,
     {0.2f, 0.42f, 0.26f},
     0.5f,
     7500.0f},
    {"Taxi",
     Kind::Taxi,
     {1.8f, 0.65f, 4.6f},
     {1.6f, 0.6f, 2.3f},
     -0.2f,
     {0.96f, 0.76f, 0.1f},
     0.34f,
     1300.0f},
};

// These go into the body mesh as vertex colours, so they need no materials of their own.
constexpr Color kGlass{0.16f, 0.2f, 0.27f};
constexpr Color kTrim{0.12f, 0.12f, 0.13f};
constexpr Color kHeadlight{1.0f, 0.96f, 0.82f};
constexpr Color kTailLight{0.45f, 0.05f, 0.05f};
constexpr Color kCargo{0.9f, 0.9f, 0.88f};

// Only the key is compared: a repeated key returns the first material while it is still in use,
// whatever colour or shader is passed. The cache holds weak pointers, so a material goes with its
// last user and the next call makes it afresh.
std::shared_ptr<Material> Paint(const std::string& key, Color c, const char* shader = "Standard") {
    static std::map<std::string, std::weak_ptr<Material>> cache;
    if (auto m = cache[key].lock()) return m;
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->name = key;
    m->SetColor(c);
    cache[key] = m;
    return m;
}

// Adds a drawn child at a position in the parent's space. The object is returned so that callers
// can still turn it or switch off its shadow.
GameObject* Part(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> paint, Vector3 localPosition, int layer) {
    GameObject* go = parent.scene()->CreateGameObject(name, parent.transform());
    go->layer = layer;
    go->transform()->SetLocalPosition(localPosition);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetMaterial(std::move(paint));
    return go;
}

// The rear lamps' places: at each side, high on the back of the body.
Vector3 TailLamp(const CarShape& s, float ride, float side) {
    // For the saloon: x = 0.9 - 0.3 = 0.6 to each side, y = 0.306 + 0.468 = 0.774, z = -2.3. The
    // tail lamps and the brake lamps both start from this point, which keeps them aligned.
    return {side * (s.body.x * 0.5f - 0.3f), ride + s.body.y * 0.72f, -s.body.z * 0.5f};
}

// The painted body, its glass, trim and lamps in one vertex-coloured mesh,
// so every copy of a template is one instanced draw.
std::shared_ptr<Mesh> BodyMesh(const CarShape& s, float ride) {
    StaticBatch b(1e6f);
    const Quaternion none = Quaternion::identity();
    const float w = s.body.x, h = s.body.y, l = s.body.z;
    const float top = ride + h;
    if (s.kind == Kind::Lorry) {
        // Chassis, a cab at the front with its windscreen, the cargo box behind.
        b.AddBox({0, ride + 0.35f, 0}, none, {w - 0.2f, 0.5f, l}, kTrim);
        // With a length of 7.6 the cab fills z from 1.7 to 3.8, and the cargo box ends at -1.1 +
        // 2.6 = 1.5. A longer cargo box, or one further forward, would run into the cab.
        const float cab = 2.1f, cabZ = l * 0.5f - cab * 0.5f;
        // Cab and cargo box both stand on the chassis top, at ride + 0.35 + 0.25 = ride + 0.6. The
        // lorry's body height `h` places only its grille and lamps.
        b.AddBox({0, ride + 0.6f + 1.05f, cabZ}, none, {w, 2.1f, cab}, s.paint);
        b.AddBox({0, ride + 0.6f + 1.45f, cabZ + cab * 0.5f + 0.01f}, none, {w - 0.3f, 0.8f, 0.04f}, kGlass);
        for (float side : {-1.0f, 1.0f})
            b.AddBox({side * (w * 0.5f + 0.01f), ride + 2.05f, cabZ + 0.3f}, none, {0.04f, 0.7f, 0.9f},
                     kGlass);
        b.AddBox({0, ride + 0.6f + s.cabin.y * 0.5f, s.cabinShift}, none, s.cabin, kCargo);
    } else {
        b.AddBox({0, ride + h * 0.5f, 0}, none, s.body, s.paint);
        // The glasshouse: glass all round, the roof and the pillars in paint.
        const Vector3 c = s.cabin;
        // One solid glass box; the pillars stand 0.02 proud of its sides, so they show without
        // fighting the glass for the same plane.
        b.AddBox({0, top + c.y * 0.5f, s.cabinShift}, none, c, kGlass);
        b.AddBox({0, top + c.y + 0.04f, s.cabinShift}, none, {c.x + 0.04f, 0.08f, c.z * 0.92f}, s.paint);
        for (float side : {-1.0f, 1.0f})
            for (float end : {-0.5f, 0.0f, 0.5f})
                b.AddBox({side * (c.x * 0.5f - 0.03f), top + c.y * 0.5f, s.cabinShift + end * (c.z - 0.16f)},
                         none, {0.1f, c.y, 0.14f}, s.paint);
        // On the van's cabin, z from -2.4 to 1.5, the panel runs from about -2.44 to 0.14. It
        // closes the rear window too and leaves glass only at the front.
        if (s.kind == Kind::Van)
            // Panels behind the front doors.
            b.AddBox({0, top + c.y * 0.5f, s.cabinShift - c.z * 0.18f}, none,
                     {c.x + 0.02f, c.y + 0.01f, c.z * 0.66f}, s.paint);
        if (s.kind == Kind::Taxi) {
            // The roof sign: its underside is at 0.2 - 0.12 = 0.08 above the cabin, exactly the
            // top of the roof slab.
            b.AddBox({0, top + c.y + 0.2f, s.cabinShift}, none, {0.7f, 0.24f, 0.32f},
                     Color(1.0f, 1.0f, 0.92f));
            for (float side : {-1.0f, 1.0f})
                b.AddBox({side * (w * 0.5f + 0.005f), ride + h * 0.55f, 0}, none, {0.02f, 0.12f, l * 0.8f},
                         kTrim);
        }
    }
    // Bumpers, grille and lamps front and back.
    for (float end : {-1.0f, 1.0f})
        b.AddBox({0, ride + 0.22f, end * (l * 0.5f + 0.06f)}, none, {w + 0.04f, 0.26f, 0.14f}, kTrim);
    b.AddBox({0, ride + h * 0.55f, l * 0.5f + 0.01f}, none, {w * 0.45f, 0.2f, 0.04f}, kTrim);
    for (float side : {-1.0f, 1.0f}) {
        b.AddBox({side * (w * 0.5f - 0.3f), ride + h * 0.72f, l * 0.5f + 0.01f}, none, {0.36f, 0.15f, 0.04f},
                 kHeadlight);
        // The lamp straddles the rear face, from 0.01 inside to 0.03 behind it.
        b.AddBox(TailLamp(s, ride, side) - Vector3(0, 0, 0.01f), none, {0.36f, 0.15f, 0.04f}, kTailLight);
    }
    return b.Merged(s.name);
}

// Meshes, paints and the horn sound are made once per template and shared by every copy.
struct CarAssets {
    std::shared_ptr<Mesh> body, tyre, lamp, brake;
    std::shared_ptr<Material> paint, rubber, lampOff, lampOn, brakeOn;
    std::shared_ptr<AudioClip> horn;
};

// Two lamps at the rear corners, grouped so one move shows or hides both.
Transform* HazardLamps(GameObject& root, const CarShape& s, const char* name, const CarAssets& a,
                       const std::shared_ptr<Material>& paint, float ride, int layer) {
    GameObject* group = root.scene()->CreateGameObject(name, root.transform());
    group->layer = layer;
    // The lamps sit at zero height and depth within the group, so this one position carries both.
    group->transform()->SetLocalPosition({0.0f, ride + s.body.y * 0.45f, -s.body.z * 0.5f - 0.02f});
    for (float side : {-1.0f, 1.0f})
        Part(*group, "Lamp", a.lamp, paint, {side * (s.body.x * 0.5f - 0.2f), 0, 0}, layer)
            ->GetComponent<MeshRenderer>()
            ->castShadows = false;
    return group->transform();
}

// The work up to the return happens once per template; the returned function repeats for each
// copy.
Prefab Build(const CarShape& shape, const TrafficLayers& layers) {
    auto a = std::make_shared<CarAssets>();
    // Slightly under the wheel radius, so the body's underside hangs just below the axles: 0.306
    // against 0.34 for the saloon.
    const float ride = shape.wheelRadius * 0.9f;
    a->body = BodyMesh(shape, ride);
    a->tyre = MeshBuilder::Cylinder(shape.wheelRadius, shape.kind == Kind::Lorry ? 0.35f : 0.25f, 12);
    a->lamp = MeshBuilder::Box({0.25f, 0.12f, 0.05f});
    {
        // Both brake lamps in one mesh, just behind the tail lamps.
        StaticBatch b(1e6f);
        // The slab's back is 0.045 behind the body and the tail lamp's 0.03, and it is 0.01 larger
        // all round, so a lit brake lamp covers the tail lamp completely.
        for (float side : {-1.0f, 1.0f})
            b.AddBox(TailLamp(shape, ride, side) - Vector3(0, 0, 0.035f), Quaternion::identity(),
                     {0.38f, 0.17f, 0.02f}, Color::white());
        a->brake = b.Merged("Brake Lamps");
    }
    a->paint = StaticBatch::SceneryMaterial();
    a->rubber = Paint("Tyre", {0.05f, 0.05f, 0.05f});
    a->lampOff = Paint("Hazard Off", {0.35f, 0.2f, 0.05f});
    a->lampOn = Paint("Hazard On", {1.0f, 0.55f, 0.0f});
    // Unlit, so the lamps keep full brightness at night or in shadow.
    a->brakeOn = Paint("Brake On", {1.0f, 0.12f, 0.08f}, "Unlit/Color");
    a->horn = AudioSynth::Horn();
    // Shape, layers and ride are captured by value and the assets by shared pointer, so the prefab
    // stays valid after Build's arguments are gone.
    return Prefab{shape.name, [shape, layers, a, ride](GameObject& root) {
                      const CarShape& s = shape;
                      const int layer = layers.Traffic;
                      root.layer = layer;
                      // The lorry's cargo box starts 0.6 above ride, giving 0.6 + 2.4 = 3.0; the
                      // others stack cabin on body, 0.65 + 0.6 = 1.25 for the saloon. Roof slab
                      // and taxi sign are left out.
                      const float height = s.kind == Kind::Lorry ? 0.6f + s.cabin.y : s.body.y + s.cabin.y;

                      auto* body = root.AddComponent<Rigidbody>();
                      body->mass = s.mass;
                      // Kinematic and without gravity: the car goes where its transform or body is
                      // moved, not where forces push it.
                      body->isKinematic = true;
                      body->useGravity = false;
                      auto* collider = root.AddComponent<BoxCollider>();
                      collider->center = {0.0f, ride + height * 0.5f, 0.0f};
                      collider->size = {s.body.x, height, s.body.z};

                      Part(root, "Body", a->body, a->paint, Vector3::zero(), layer);

                      auto* ref = root.AddComponent<game::VehicleRefData>();
                      // The saloon's wheels come out at x = ±0.8 and z = ±1.66. Their centres are
                      // one radius up, which puts the tyres' lowest point at the root's y = 0.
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
                          // The body's shadow covers the tyres': one shadow draw per car kind, not three.
                          t->GetComponent<MeshRenderer>()->castShadows = false;
                          // The order is front left, front right, rear left, rear right. The outer
                          // wheel is stored, not the turned tyre.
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
                      // Overrides the place HazardLamps gave the lit group, so a new car shows
                      // only the unlit one. The handler must exist first, as the position is read
                      // from it.
                      on->SetLocalPosition(handler->HLMovedPos);
                      ref->HazardLightsOff = off;
                      ref->HazardLightsOn = on;
                      ref->CarHandlerScript = handler;
                      ref->Body = body;
                      ref->ColliderObj = &root;

                      // The mesh already holds root-space positions, ride included, hence the zero
                      // offset.
                      GameObject* brake =
                          Part(root, "Brake Lights", a->brake, a->brakeOn, Vector3::zero(), layer);
                      auto* lamps = brake->GetComponent<MeshRenderer>();
                      lamps->castShadows = false;
                      // Starts dark; BrakeLights is handed this renderer together with the
                      // handler.
                      lamps->SetEnabled(false);
                      auto* lights = root.AddComponent<BrakeLights>();
                      lights->Lamps = lamps;
                      lights->Handler = handler;
                  }};
}

}  // namespace

std::vector<Prefab> TrafficCarTemplates::All(const TrafficLayers& layers) {
    std::vector<Prefab> out;
    for (const CarShape& s : kShapes) out.push_back(Build(s, layers));
    return out;
}

}  // namespace content
