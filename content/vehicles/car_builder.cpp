/*
 * Assembles a drivable car, either a police car or a hatchback, from primitive meshes, physics
 * parts and game components on one root object. Build makes the shell first and passes the panels
 * it returns to the damage component. It then creates four wheels, whose colliders, visuals and
 * smoke share an index, and adds sound, water, nitro and camera parts. The VehicleData it returns
 * points into that object, so the entry is of use only while the car exists. Police cars also get
 * sirens and a light bar.
 */
#include "content/vehicles/car_builder.hpp"

#include <memory>

#include "content/vehicles/vehicle_parts.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "game/audio/siren_handler.hpp"
#include "game/core/screen_manager.hpp"
#include "game/vehicles/car_input_mapping.hpp"
#include "game/vehicles/vehicle_handler.hpp"
#include "game/vehicles/vehicle_nitro.hpp"
#include "game/water/water_collision_handler.hpp"
#include "sdk/carphysics/car_audio.hpp"
#include "sdk/carphysics/car_controller.hpp"
#include "sdk/carphysics/car_damage.hpp"
#include "sdk/carphysics/car_tire_effects.hpp"

namespace content {

using namespace engine;

namespace {

using VehicleParts::Node;
using VehicleParts::Paint;
using VehicleParts::Part;

// The root rides this high above the road; wheels hang from y = WheelY.
constexpr float WheelRadius = 0.33f;
constexpr float WheelY = -0.1f;
// Half the distance between left and right wheels, which are therefore 1.56 apart; AxleZ is
// likewise half the wheelbase of 2.6.
constexpr float Track = 0.78f;
constexpr float AxleZ = 1.3f;

// A box whose faces are n x n grids, so a dent bends a panel instead of moving a corner.
std::shared_ptr<Mesh> PanelBox(Vector3 size, int n) {
    // Faces share no vertices, so each corner keeps a flat normal per side. With n = 6 a face has
    // 49 vertices and 72 triangles, and the box 294 and 432. n must be at least 1, because the
    // grid steps divide by it.
    auto mesh = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    struct Face {
        Vector3 normal, u, v;
        float extent, su, sv;
    };
    // In every row the cross product of u and v equals the normal, which lets one triangle order
    // serve all six faces. Swapping u and v in a row would turn that face inside out. su and sv
    // must be the sizes along u and v.
    const Face faces[6] = {{Vector3::right(), Vector3::up(), Vector3::forward(), h.x, size.y, size.z},
                           {Vector3::left(), Vector3::forward(), Vector3::up(), h.x, size.z, size.y},
                           {Vector3::up(), Vector3::forward(), Vector3::right(), h.y, size.z, size.x},
                           {Vector3::down(), Vector3::right(), Vector3::forward(), h.y, size.x, size.z},
                           {Vector3::forward(), Vector3::right(), Vector3::up(), h.z, size.x, size.y},
                           {Vector3::back(), Vector3::up(), Vector3::right(), h.z, size.y, size.x}};
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const float a = static_cast<float>(i) / static_cast<float>(n);
                const float b = static_cast<float>(j) / static_cast<float>(n);
                // a runs from 0 to 1, so a - 0.5 centres the grid: a side of 0.56 spans -0.28 to
                // 0.28.
                mesh->vertices.push_back(f.normal * f.extent + f.u * (f.su * (a - 0.5f)) +
                                         f.v * (f.sv * (b - 0.5f)));
                mesh->normals.push_back(f.normal);
                mesh->uv.push_back({a, b});
            }
        // Rows are n + 1 long: at n = 6, at(2, 3) is base + 3 * 7 + 2 = base + 23.
        const auto at = [&](int i, int j) { return base + static_cast<std::uint32_t>(j * (n + 1) + i); };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                mesh->triangles.insert(mesh->triangles.end(), {at(i, j), at(i + 1, j), at(i, j + 1),
                                                               at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    }
    mesh->RecalculateBounds();
    return mesh;
}

struct Look {
    std::shared_ptr<Material> body, roof, trim, glass, tyre, rim, headlight, taillight;
};

Look LookFor(CarBuilder::Kind kind) {
    const bool police = kind == CarBuilder::Kind::Police;
    Look l;
    l.body = police ? Paint({0.95f, 0.95f, 0.96f}, 0.6f) : Paint({0.12f, 0.35f, 0.72f}, 0.6f);
    // The hatchback's roof shares the body's material object, so a change to one shows on both;
    // the police car has two separate ones.
    l.roof = police ? Paint({0.06f, 0.07f, 0.1f}, 0.6f) : l.body;
    l.trim = Paint({0.08f, 0.08f, 0.09f}, 0.2f);
    l.glass = Paint({0.1f, 0.14f, 0.18f}, 0.95f);
    l.tyre = Paint({0.05f, 0.05f, 0.05f}, 0.05f);
    l.rim = Paint({0.7f, 0.71f, 0.73f}, 0.8f);
    l.headlight = Paint({1.0f, 0.97f, 0.85f}, 0.8f, {0.95f, 0.92f, 0.75f});
    l.taillight = Paint({0.85f, 0.05f, 0.05f}, 0.5f, {0.75f, 0.0f, 0.0f});
    return l;
}

// Body, cabin, glass, bumpers, lights; the panels that dent are returned.
std::vector<Ref<MeshFilter>> Shell(Transform* root, const Look& l, bool police) {
    std::vector<Ref<MeshFilter>> panels;
    // Parts made through this lambda join the list that can dent, which are the body and the
    // cabin. The rest are plain boxes outside it.
    auto panel = [&](const char* name, Vector3 size, std::shared_ptr<Material> m, Vector3 at) {
        GameObject* go = Part(root, name, PanelBox(size, 6), std::move(m), at);
        panels.emplace_back(go->GetComponent<MeshFilter>());
    };
    panel("Body", {1.76f, 0.56f, 3.96f}, l.body, {0, 0.04f, 0});
    // A hatchback's cabin runs to the tail; the saloon-shaped police car keeps a boot.
    const float cabinZ = police ? -0.15f : -0.4f;
    const float cabinLength = police ? 2.1f : 2.3f;
    // The body's top is 0.04 + 0.28 = 0.32, exactly where the cabin's bottom lies, and the cabin's
    // top comes to 0.88, the roof height Build gives LightBar. Change these heights together.
    panel("Cabin", {1.56f, 0.56f, cabinLength}, l.roof, {0, 0.6f, cabinZ});
    if (police) {
        // White doors on the black-and-white livery.
        Part(root, "DoorPanelLeft", MeshBuilder::Box({0.02f, 0.42f, 1.9f}), Paint({1, 1, 1}, 0.6f),
             {-0.885f, 0.05f, 0.05f});
        Part(root, "DoorPanelRight", MeshBuilder::Box({0.02f, 0.42f, 1.9f}), Paint({1, 1, 1}, 0.6f),
             {0.885f, 0.05f, 0.05f});
        // The layers stand proud of one another so their faces do not coincide and flicker: the
        // body's side is at 0.88, the door panel's at 0.895 and the stripe's at 0.9005.
        Part(root, "StripeLeft", MeshBuilder::Box({0.021f, 0.1f, 3.7f}), Paint({0.1f, 0.25f, 0.8f}, 0.5f),
             {-0.89f, 0.2f, 0});
        Part(root, "StripeRight", MeshBuilder::Box({0.021f, 0.1f, 3.7f}), Paint({0.1f, 0.25f, 0.8f}, 0.5f),
             {0.89f, 0.2f, 0});
    }
    // The police cabin spans z 0.9 to -1.2 and the hatchback's 0.75 to -1.55. With the body ending
    // at -1.98, that leaves 0.78 of boot against 0.43.
    const float front = cabinZ + cabinLength * 0.5f, rear = cabinZ - cabinLength * 0.5f;
    Part(root, "Windscreen", MeshBuilder::Box({1.42f, 0.44f, 0.02f}), l.glass, {0, 0.62f, front + 0.005f});
    Part(root, "RearWindow", MeshBuilder::Box({1.4f, 0.4f, 0.02f}), l.glass, {0, 0.63f, rear - 0.005f});
    for (float side : {-1.0f, 1.0f}) {
        // In shares of the cabin's length, the front window covers 0.03 to 0.45 ahead of the
        // middle and the rear one 0.05 to 0.43 behind it. The gap of 0.08 reads as a door pillar.
        Part(root, "SideWindowFront", MeshBuilder::Box({0.02f, 0.38f, cabinLength * 0.42f}), l.glass,
             {side * 0.785f, 0.64f, cabinZ + cabinLength * 0.24f});
        Part(root, "SideWindowRear", MeshBuilder::Box({0.02f, 0.38f, cabinLength * 0.38f}), l.glass,
             {side * 0.785f, 0.64f, cabinZ - cabinLength * 0.24f});
        Part(root, "Headlight", MeshBuilder::Box({0.42f, 0.14f, 0.04f}), l.headlight,
             {side * 0.58f, 0.12f, 1.99f});
        Part(root, "Taillight", MeshBuilder::Box({0.36f, 0.14f, 0.04f}), l.taillight,
             {side * 0.6f, 0.16f, -1.99f});
        Part(root, "Mirror", MeshBuilder::Box({0.16f, 0.1f, 0.08f}), l.trim,
             {side * 0.95f, 0.42f, front - 0.1f});
        Part(root, "Sill", MeshBuilder::Box({0.04f, 0.1f, 2.1f}), l.trim, {side * 0.88f, -0.2f, 0});
    }
    Part(root, "FrontBumper", MeshBuilder::Box({1.8f, 0.2f, 0.16f}), l.trim, {0, -0.16f, 2.02f});
    Part(root, "RearBumper", MeshBuilder::Box({1.8f, 0.2f, 0.16f}), l.trim, {0, -0.16f, -2.02f});
    Part(root, "Grille", MeshBuilder::Box({0.7f, 0.14f, 0.03f}), l.trim, {0, 0.1f, 1.99f});
    Part(root, "Plate", MeshBuilder::Box({0.5f, 0.12f, 0.02f}), Paint({0.95f, 0.9f, 0.3f}, 0.3f),
         {0, 0.0f, -2.0f});
    return panels;
}

// A visible wheel: its own X is the axle.
Transform* WheelVisual(Transform* root, const Look& l, Vector3 at) {
    Transform* w = Node(root, "WheelVisual", at)->transform();
    Part(w, "Tyre", MeshBuilder::Cylinder(WheelRadius, 0.22f, 24), l.tyre, {}, {0, 0, 90});
    // Rim and spokes are slightly wider than the tyre, 0.23 and 0.235 against 0.22, so they show
    // on both sides.
    Part(w, "Rim", MeshBuilder::Cylinder(WheelRadius * 0.66f, 0.23f, 24), l.rim, {}, {0, 0, 90});
    for (int i = 0; i < 3; ++i)
        Part(w, "Spoke", MeshBuilder::Box({0.235f, 0.05f, WheelRadius * 1.3f}), l.trim, {},
             {60.0f * static_cast<float>(i), 0, 0});
    return w;
}

ParticleSystem* Smoke(Transform* wheel) {
    // Build passes the collider's node here, not the visual's, so the emitter does not follow the
    // drawn wheel's own movement.
    GameObject* go = Node(wheel, "TyreSmoke", {0, -WheelRadius - 0.1f, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emissionRate = 40.0f;
    ps->emissionEnabled = false;
    ps->startLifetime = 1.6f;
    ps->startSpeed = 1.0f;
    ps->startSize = 0.5f;
    ps->endSizeFactor = 3.5f;
    ps->drag = 1.2f;
    ps->gravityModifier = -0.04f;
    ps->spreadAngle = 60.0f;
    // At 40 a second living 1.6 s, about 64 puffs exist at once, well under the cap.
    ps->maxParticles = 200;
    ps->startColor = Color(0.85f, 0.85f, 0.86f, 0.5f);
    auto m = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
    m->name = "Tyre smoke";
    ps->material = m;
    return ps;
}

AudioSource* Sound(GameObject& root, std::shared_ptr<AudioClip> clip, bool loop, float volume = 1.0f) {
    // A new source per call lets the sounds overlap. Keep the returned pointer, since a lookup by
    // type cannot tell the sources apart.
    auto* s = root.AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    s->playOnAwake = false;
    s->volume = volume;
    return s;
}

void LightBar(GameObject& root, Transform* t, const Look& l, float roofY, float z) {
    Part(t, "LightBar", MeshBuilder::Box({1.2f, 0.1f, 0.3f}), l.trim, {0, roofY + 0.05f, z});
    auto* flasher = root.AddComponent<game::SirenHandler>();
    const Color blue{0.1f, 0.3f, 1.0f}, red{1.0f, 0.1f, 0.1f};
    const float xs[4] = {-0.45f, -0.15f, 0.15f, 0.45f};
    for (int i = 0; i < 4; ++i) {
        const Color c = i < 2 ? blue : red;
        Part(t, "LampLens", MeshBuilder::Box({0.26f, 0.12f, 0.26f}),
             Paint(Color{c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1.0f}, 0.7f), {xs[i], roofY + 0.16f, z});
        // The lit box is 0.01 larger than the lens at the same spot, so once active it hides the
        // dim lens, which is at 35 percent of the colour.
        GameObject* lit = Part(t, "SirenLight", MeshBuilder::Box({0.27f, 0.13f, 0.27f}), Paint(c, 0.8f, c),
                               {xs[i], roofY + 0.16f, z});
        lit->SetActive(false);
        // These four lists run in parallel and get one entry per lamp. The starts come to 0, 0.12,
        // 0.3 and 0.42, and 0.3 is half of 0.12 + 0.48.
        flasher->SirenLights.push_back(lit);
        // Blue pair and red pair alternate; the lamps of a pair flash a beat apart.
        flasher->SirenTimingsStart.push_back((i < 2 ? 0.0f : 0.3f) + (i % 2 == 0 ? 0.0f : 0.12f));
        flasher->SirenTimingsEnd.push_back(0.12f);
        flasher->SirenTimingsWait.push_back(0.48f);
    }
}

}  // namespace

game::VehicleData CarBuilder::Build(Scene& scene, Kind kind, const TrafficLayers& layers) {
    return Build(scene, kind, layers, TuningOf(VehicleTuning{}, kind));
}

game::VehicleData CarBuilder::Build(Scene& scene, Kind kind, const TrafficLayers& layers,
                                    const CarTuning& tuning) {
    const bool police = kind == Kind::Police;
    const Look l = LookFor(kind);
    GameObject* root = scene.CreateGameObject(police ? "PoliceCar" : "Hatchback");
    root->layer = layers.Player;
    root->tag = "Player";
    Transform* t = root->transform();

    auto* body = root->AddComponent<Rigidbody>();
    body->mass = tuning.Mass;
    auto* box = root->AddComponent<BoxCollider>();
    box->size = {1.76f, 0.9f, 4.0f};
    // The box spans y -0.23 to 0.67. Its underside is 0.2 above -0.43, the lowest point of a wheel
    // centred at WheelY, so the wheels carry the car on flat road.
    box->center = {0, 0.22f, 0};
    body->centerOfMass = {0, -0.08f, 0.1f};  // the engine sits low at the front

    std::vector<Ref<MeshFilter>> panels = Shell(t, l, police);
    auto* car = root->AddComponent<sdk::CarController>();
    tuning.ApplyTo(*car);
    // Order is front left, front right, rear left, rear right, with +z ahead. The same index is
    // used for Wheels, WheelVisuals and Smoke.
    const Vector3 corners[4] = {
        {-Track, WheelY, AxleZ}, {Track, WheelY, AxleZ}, {-Track, WheelY, -AxleZ}, {Track, WheelY, -AxleZ}};
    auto* effects = root->AddComponent<sdk::CarTireEffects>();
    for (int i = 0; i < 4; ++i) {
        GameObject* go = Node(t, "WheelCollider", corners[i]);
        auto* w = go->AddComponent<WheelCollider>();
        w->radius = WheelRadius;
        w->suspensionDistance = tuning.SuspensionDistance;
        w->suspensionSpring.damper = tuning.SuspensionDamper;
        w->forwardFriction.stiffness = tuning.ForwardStiffness;
        w->sidewaysFriction.stiffness = tuning.SidewaysStiffness;
        car->Wheels[i] = w;
        car->WheelVisuals[i] = WheelVisual(t, l, corners[i] + Vector3(0, -0.125f, 0));
        effects->Smoke[i] = Smoke(go->transform());
    }
    root->AddComponent<game::CarInputMapping>();

    auto* damage = root->AddComponent<sdk::CarDamage>();
    damage->DeformMeshes = panels;

    auto* audio = root->AddComponent<sdk::CarAudio>();
    audio->EngineSound = Sound(*root, AudioSynth::EngineNote(police ? 42.0f : 50.0f, 7, 1.0f, 0.3f), true);
    audio->TyreSound =
        Sound(*root, AudioSynth::Sweep(1500.0f, 1350.0f, 1.0f, Waveform::Sine, 0.2f), true, 0.0f);
    audio->WindSound = Sound(*root, AudioSynth::NoiseBurst(2.0f, NoiseColour::Pink, 0.18f, 17), true, 0.0f);
    audio->ImpactSound = Sound(*root, AudioSynth::ImpactThud(0.45f, 0.7f), false);
    audio->PlayWhen = [] {
        // With no ScreenManager the first test already gives false, so the pointer is not
        // followed.
        return game::ScreenManager::Instance && game::ScreenManager::Instance->IsIngame();
    };

    root->AddComponent<game::WaterCollisionHandler>();
    root->AddComponent<game::VehicleNitro>();
    auto* handler = root->AddComponent<game::VehicleHandler>();

    // Low and a little ahead: the chase camera sits 3 m over and 6 m behind this point and
    // looks 1.5 m over it, which frames a car whole.
    GameObject* third = Node(t, "Camera3rdPerson", {0, -0.5f, 0.6f});
    // Left of the middle and 0.1 under the roof, about where a left-hand driver's eyes are.
    GameObject* first = Node(t, "Camera1stPerson", {-0.36f, 0.78f, 0.05f});

    game::VehicleData entry;
    entry.BikeName = police ? "Police Car" : "Hatchback";
    entry.Container = root;
    entry.CarScript = handler;
    entry.SelfBody = body;
    entry.Camera3rdPersonTransform = third->transform();
    entry.Camera1stPersonTransform = first->transform();
    entry.MilageNeededToUse = tuning.MilageNeededToUse;

    if (police) {
        audio->StingerSiren =
            Sound(*root, AudioSynth::Sweep(500.0f, 1600.0f, 0.5f, Waveform::Square, 0.35f), false);
        audio->WailSiren = Sound(*root, AudioSynth::SirenWail(0.4f), true);
        audio->YelpSiren = Sound(*root, AudioSynth::SirenYelp(0.4f), true);
        // LightBar adds the SirenHandler that the next line looks up, so it has to run first.
        LightBar(*root, t, l, 0.88f, -0.1f);
        entry.Siren = root->GetComponent<game::SirenHandler>();
    }
    return entry;
}

}  // namespace content
