/*
 * Builds a motorbike and returns the roster entry that points to its parts. The Build overload
 * with tuning creates the root with its rigid body and frame box, hangs a visible body under it
 * that pivots at the rear axle, then adds steering, wheels, rider, crash volume and camera points.
 * The control script is filled next with transforms, particles and sounds, followed by the siren
 * for the police kind. The rider's animation script comes last because it needs the crash sound
 * and the rider, and it closes the links between control, crash handler and animation.
 */
#include "content/vehicles/motorbike_builder.hpp"

#include <memory>

#include "content/vehicles/rider_builder.hpp"
#include "content/vehicles/vehicle_parts.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "game/audio/siren_handler.hpp"
#include "game/vehicles/bike_animation.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/crash_collision_handler.hpp"

namespace content {

using namespace engine;
using game::BikeControl;

namespace {

using VehicleParts::Node;
using VehicleParts::Paint;
using VehicleParts::Part;

// Sizes the drawn tyre, rim and spokes; the wheel values the control script gets come from
// tuning.Wheel instead. With the axles 0.38 below the root, the tyres reach down to -0.38 - 0.3 =
// -0.68.
constexpr float WheelRadius = 0.3f;
constexpr float FrontZ = 0.72f;
constexpr float RearZ = -0.68f;
// Wheel centres sit this far below the root, so the root rides about 0.8 m up and the
// riding centre of mass (0.6 m below the root) stays just above the ground.
constexpr float AxleY = -0.38f;

// The finishes of one bike, handed to its parts as shared pointers, so parts with the same finish
// are given the same object. The second row goes to the rider builder.
struct Look {
    std::shared_ptr<Material> body, accent, seat, tyre, rim, chrome, frame, headlight, taillight;
    std::shared_ptr<Material> suit, helmet, visor, skin;
};

// The two kinds differ in body, accent, suit and helmet; the rest is common. Only Police is
// tested, so a kind added later would get the street colours.
Look LookFor(MotorbikeBuilder::Kind kind) {
    Look l;
    bool police = kind == MotorbikeBuilder::Kind::Police;
    l.body = police ? Paint({0.92f, 0.93f, 0.95f}, 0.6f) : Paint({0.75f, 0.08f, 0.06f}, 0.6f);
    l.accent = police ? Paint({0.08f, 0.18f, 0.55f}, 0.5f) : Paint({0.1f, 0.1f, 0.1f}, 0.5f);
    l.seat = Paint({0.07f, 0.07f, 0.07f}, 0.1f);
    l.tyre = Paint({0.05f, 0.05f, 0.05f}, 0.05f);
    l.rim = Paint({0.55f, 0.56f, 0.58f}, 0.7f);
    l.chrome = Paint({0.8f, 0.8f, 0.82f}, 0.9f);
    l.frame = Paint({0.2f, 0.2f, 0.22f}, 0.4f);
    l.headlight = Paint({1.0f, 0.97f, 0.8f}, 0.8f, {0.9f, 0.88f, 0.7f});
    l.taillight = Paint({0.8f, 0.05f, 0.05f}, 0.5f, {0.7f, 0.0f, 0.0f});
    l.suit = police ? Paint({0.1f, 0.12f, 0.2f}, 0.2f) : Paint({0.15f, 0.15f, 0.17f}, 0.2f);
    l.helmet = police ? Paint({0.95f, 0.95f, 0.95f}, 0.7f) : Paint({0.9f, 0.75f, 0.1f}, 0.7f);
    l.visor = Paint({0.05f, 0.06f, 0.08f}, 0.9f);
    l.skin = Paint({0.3f, 0.3f, 0.3f}, 0.2f);  // gloves and boots
    return l;
}

// A visible wheel: its own X is the axle, so spinning it about X rolls it.
Transform* Wheel(Transform* axle, const char* name, const Look& l) {
    Transform* w = Node(axle, name, Vector3::zero())->transform();
    // The cylinders stand along Y, so a quarter turn about Z lays them along the axle. Widths grow
    // towards the middle, 0.13 for the tyre, 0.14 for the rim and 0.2 for the hub; otherwise the
    // solid tyre would hide the parts inside it.
    Part(w, "Tyre", MeshBuilder::Cylinder(WheelRadius, 0.13f, 24), l.tyre, {}, {0, 0, 90});
    Part(w, "Rim", MeshBuilder::Cylinder(WheelRadius * 0.72f, 0.14f, 24), l.rim, {}, {0, 0, 90});
    Part(w, "Hub", MeshBuilder::Cylinder(0.05f, 0.2f, 12), l.chrome, {}, {0, 0, 90});
    // Three bars give six spokes, because each one runs through the hub to both sides. Their
    // length is 0.3 * 1.42 = 0.426, just inside the rim's diameter of 0.432, and their width of
    // 0.15 lets them stand out of the rim.
    for (int i = 0; i < 3; ++i)
        Part(w, "Spoke", MeshBuilder::Box({0.15f, 0.03f, WheelRadius * 1.42f}), l.frame, {},
             {60.0f * static_cast<float>(i), 0, 0});
    return w;
}

// Additive blending brightens where particles overlap, which suits a flame; dust has to cover what
// is behind it, so it uses plain transparency. A new material is made on each call, so tinting one
// effect leaves the others alone.
std::shared_ptr<Material> ParticleMaterial(bool additive) {
    auto m = std::make_shared<Material>(Shader::Find(additive ? "Particles/Additive" : "Unlit/Transparent"));
    m->name = additive ? "Nitro flame" : "Dust";
    return m;
}

ParticleSystem* NitroExhaust(Transform* at) {
    GameObject* go = Node(at, "NitroFlame", {0, 0, -0.25f});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emissionRate = 0.0f;
    ps->startLifetime = 0.3f;
    ps->startSpeed = 4.0f;
    ps->startSize = 0.22f;
    ps->endSizeFactor = 0.2f;
    ps->startColor = Color(0.4f, 0.6f, 1.0f, 0.9f);
    ps->emitDirection = Vector3(0, 0, -1);
    ps->spreadAngle = 10.0f;
    ps->maxParticles = 200;
    ps->material = ParticleMaterial(true);
    return ps;
}

// The per-wheel dust and tyre-noise object; the motorbike adds the sound source.
Prefab DustTemplate() {
    return Prefab{"WheelDust", [](GameObject& root) {
                      auto* ps = root.AddComponent<ParticleSystem>();
                      // The rate is ready but emission is off, so switching emissionEnabled is
                      // enough to raise dust. At 45 a second and 1.4 seconds of life about 63
                      // particles exist at once, well under the cap of 250.
                      ps->emissionRate = 45.0f;
                      ps->emissionEnabled = false;
                      ps->startLifetime = 1.4f;
                      ps->startSpeed = 1.2f;
                      ps->startSize = 0.35f;
                      ps->endSizeFactor = 3.0f;
                      ps->drag = 1.5f;
                      ps->gravityModifier = -0.03f;
                      ps->spreadAngle = 70.0f;
                      ps->maxParticles = 250;
                      ps->material = ParticleMaterial(false);
                  }};
}

// Pairs each surface tag with its sounds and brake particle colour. The tags are the constants in
// the header, so ground has to carry exactly one of those strings to match an entry.
std::vector<BikeControl::HitGround> SurfaceTable() {
    BikeControl::HitGround street;
    street.Tag = MotorbikeBuilder::StreetTag;
    street.Grounded = false;
    street.GroundSound = AudioSynth::NoiseBurst(2.0f, NoiseColour::Brown, 0.12f, 7);
    street.BrakeSound = AudioSynth::Sweep(1900.0f, 1700.0f, 1.0f, Waveform::Sine, 0.25f);
    street.BrakeColor = Color(0.85f, 0.85f, 0.85f, 0.55f);  // tyre smoke
    BikeControl::HitGround sand;
    sand.Tag = MotorbikeBuilder::SandTag;
    sand.Grounded = true;
    sand.GroundSound = AudioSynth::NoiseBurst(2.0f, NoiseColour::Pink, 0.2f, 11);
    sand.BrakeSound = AudioSynth::NoiseBurst(1.0f, NoiseColour::White, 0.3f, 13);
    sand.BrakeColor = Color(0.76f, 0.66f, 0.45f, 0.6f);
    return {street, sand};
}

// Adds one more AudioSource to the same object, so a bike carries several and the returned pointer
// is what tells them apart. Looping also turns on playOnAwake: a loop that must wait for its cue
// has to have that cleared by the caller.
AudioSource* Sound(GameObject& root, std::shared_ptr<AudioClip> clip, bool loop, float volume = 1.0f) {
    auto* s = root.AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    s->playOnAwake = loop;
    s->volume = volume;
    s->spatialBlend = 0.0f;
    return s;
}

}  // namespace

game::VehicleData MotorbikeBuilder::Build(Scene& scene, Kind kind, const TrafficLayers& layers) {
    // TuningOf returns a reference into the temporary VehicleTuning. It stays valid because the
    // temporary lives until this whole return expression is done; keeping the reference in a local
    // first would leave it dangling.
    return Build(scene, kind, layers, TuningOf(VehicleTuning{}, kind));
}

game::VehicleData MotorbikeBuilder::Build(Scene& scene, Kind kind, const TrafficLayers& layers,
                                          const BikeTuning& tuning) {
    const bool police = kind == Kind::Police;
    const Look l = LookFor(kind);
    GameObject* root = scene.CreateGameObject(police ? "PoliceBike" : "StreetBike");
    root->layer = layers.Player;
    root->tag = "Player";
    Transform* t = root->transform();

    auto* body = root->AddComponent<Rigidbody>();
    body->mass = tuning.Mass;
    body->drag = tuning.Drag;
    // Drawn between its last two steps, so the bike and the camera after it move every frame.
    body->interpolation = RigidbodyInterpolation::Interpolate;
    // The solid box spans y -0.125 to 0.325 around the root, while the tyres reach down to -0.68.
    // An upright bike therefore has about 0.55 of room beneath it and does not scrape along flat
    // road.
    auto* frameBox = root->AddComponent<BoxCollider>();
    frameBox->size = {0.4f, 0.45f, 1.5f};
    frameBox->center = {0.0f, AxleY + 0.48f, 0.0f};

    // The visible body pivots about the rear axle, so a wheelie lifts the front.
    Transform* main = Node(t, "MainBody", {0, AxleY, RearZ})->transform();
    // Converts the front axle from root space to the body's space, whose origin is the rear axle:
    // 0.72 + 0.68 = 1.40. Part positions under main are measured from that origin, so z 0 is the
    // rear axle and z 1.40 the front one.
    const float span = FrontZ - RearZ;
    Part(main, "Frame", MeshBuilder::Box({0.12f, 0.12f, 1.0f}), l.frame, {0, 0.42f, 0.75f}, {-12, 0, 0});
    Part(main, "Engine", MeshBuilder::Box({0.34f, 0.32f, 0.42f}), l.frame, {0, 0.22f, 0.72f});
    Part(main, "Cylinders", MeshBuilder::Box({0.38f, 0.2f, 0.2f}), l.chrome, {0, 0.4f, 0.86f}, {-20, 0, 0});
    Part(main, "Tank", MeshBuilder::Capsule(0.17f, 0.6f), l.body, {0, 0.64f, 0.98f}, {80, 0, 0});
    Part(main, "TankStripe", MeshBuilder::Box({0.06f, 0.05f, 0.5f}), l.accent, {0, 0.81f, 0.98f},
         {-10, 0, 0});
    Part(main, "Seat", MeshBuilder::Box({0.3f, 0.1f, 0.62f}), l.seat, {0, 0.64f, 0.42f});
    Part(main, "Tail", MeshBuilder::Box({0.26f, 0.14f, 0.4f}), l.body, {0, 0.62f, 0.05f}, {-8, 0, 0});
    Part(main, "TailLight", MeshBuilder::Box({0.16f, 0.06f, 0.03f}), l.taillight, {0, 0.64f, -0.16f});
    Part(main, "RearFender", MeshBuilder::Box({0.16f, 0.03f, 0.5f}), l.accent, {0, 0.36f, -0.05f},
         {-30, 0, 0});
    for (float side : {-1.0f, 1.0f})
        Part(main, "Swingarm", MeshBuilder::Box({0.05f, 0.07f, 0.62f}), l.frame, {0.1f * side, 0.08f, 0.3f},
             {-8, 0, 0});
    Part(main, "Footpegs", MeshBuilder::Cylinder(0.02f, 0.5f, 8), l.chrome, {0, 0.05f, 0.55f}, {0, 0, 90});
    Transform* exhaust = Part(main, "Exhaust", MeshBuilder::Cylinder(0.06f, 0.7f, 12), l.chrome,
                              {0.2f, 0.12f, 0.12f}, {100, 0, 0})
                             ->transform();
    Transform* exhaust2 = Part(main, "Exhaust2", MeshBuilder::Cylinder(0.06f, 0.7f, 12), l.chrome,
                               {-0.2f, 0.12f, 0.12f}, {100, 0, 0})
                              ->transform();
    // The tips are separate nodes because the pipes are tilted by 100 degrees and a flame hung on
    // them would tilt too. They match the pipes' rear ends: z 0.12 - 0.35 * sin(100) is about
    // -0.22, and y about 0.18. Moving or resizing a pipe means moving its tip.
    Transform* exhaustTip = Node(main, "ExhaustTip", {0.2f, 0.17f, -0.22f})->transform();
    Transform* exhaustTip2 = Node(main, "ExhaustTip2", {-0.2f, 0.17f, -0.22f})->transform();
    (void)exhaust;
    (void)exhaust2;

    // Handlebar and forks turn with the front wheel.
    Transform* steer = Node(main, "Handlebar", {0, 0.0f, span})->transform();
    // Positions under steer start at the front axle, so the bar lies at 1.40 - 0.12 = 1.28 in body
    // space. The rider's hand goals are set separately at 1.26 and have to follow if the grips
    // move.
    Part(steer, "Bar", MeshBuilder::Cylinder(0.022f, 0.66f, 8), l.chrome, {0, 0.98f, -0.12f}, {0, 0, 90});
    for (float side : {-1.0f, 1.0f}) {
        Part(steer, "Grip", MeshBuilder::Cylinder(0.03f, 0.12f, 8), l.seat, {0.3f * side, 0.98f, -0.12f},
             {0, 0, 90});
        Part(steer, "Fork", MeshBuilder::Cylinder(0.03f, 0.82f, 8), l.chrome, {0.1f * side, 0.55f, -0.05f},
             {-12, 0, 0});
        Part(steer, "Mirror", MeshBuilder::Box({0.08f, 0.05f, 0.02f}), l.chrome,
             {0.28f * side, 1.12f, -0.1f});
    }
    Part(steer, "Headlight", MeshBuilder::Cylinder(0.1f, 0.06f, 16), l.headlight, {0, 0.82f, 0.06f},
         {90, 0, 0});
    Part(steer, "Cowl", MeshBuilder::Box({0.3f, 0.26f, 0.16f}), l.body, {0, 0.86f, -0.04f}, {-15, 0, 0});
    Part(steer, "Fender", MeshBuilder::Box({0.14f, 0.03f, 0.42f}), l.body, {0, 0.36f, 0.0f});

    // Having no offset from the steering pivot, the front wheel turns on the spot instead of
    // swinging sideways. The wheel is a child of the axle, so rolling it does not disturb the
    // axle's own rotation.
    Transform* axleFront = Node(steer, "AxleFront", {0, 0, 0})->transform();
    Transform* wheelFront = Wheel(axleFront, "WheelFront", l);
    Transform* axleBack = Node(main, "AxleBack", {0, 0, 0})->transform();
    Transform* wheelBack = Wheel(axleBack, "WheelBack", l);
    const RiderBuilder::Built rider =
        RiderBuilder::Build(main, steer, {l.suit, l.helmet, l.visor, l.skin}, layers.Bike);
    // A ragdoll thrown off starts inside the bike: pushing each other apart
    // would drive the bike down through the road.
    Physics::IgnoreLayerCollision(layers.Player, layers.Bike);

    // The crash volume around the body: it touches the world only when the bike goes down or hits something.
    // Barely longer than the frame, so a head-on hit is reported as the frame strikes, not a frame
    // earlier: the impact judgement then sees the speed it loses.
    GameObject* volume = Node(t, "CrashVolume", {0, AxleY + 0.55f, 0});
    auto* volumeBox = volume->AddComponent<BoxCollider>();
    // As a trigger it reports contact without pushing back. It reaches 0.03 past the frame box at
    // front and rear (0.78 against 0.75) and 0.11 at each side, and its bottom at y -0.205 stays
    // well above the tyres' lowest point.
    volumeBox->isTrigger = true;
    volumeBox->size = {0.62f, 0.75f, 1.56f};
    auto* crash = volume->AddComponent<game::CrashCollisionHandler>();

    // Both camera points hang on the root rather than on main, so the body pitching in a wheelie
    // does not tilt them. The first-person point, at y 1.02 and z 0.36, lies just ahead of the
    // seated rider's helmet, whose front is near z 0.27.
    GameObject* third = Node(t, "Camera3rdPerson", {0, AxleY + 0.9f, 0});
    GameObject* first = Node(t, "Camera1stPerson", {0, AxleY + 1.4f, 0.36f});

    auto* bike = root->AddComponent<BikeControl>();
    // Filled by position, and the four share one type, so swapped entries would still compile.
    bike->BikeWheels.Wheels = {wheelFront, wheelBack, axleFront, axleBack};
    bike->BikeWheels.Setting = tuning.Wheel;
    // The tuning is copied in whole before the scene references are set; the other way round it
    // would overwrite them.
    bike->BikeSettings = tuning.Setting;
    bike->BikeSettings.MainBody = main;
    bike->BikeSettings.BikeSteer = steer;
    bike->BikeSettings.HitGroundData = SurfaceTable();
    bike->BikeParticles.BrakeParticleTemplate = DustTemplate();
    bike->BikeParticles.ShiftParticle1 = NitroExhaust(exhaustTip);
    bike->BikeParticles.ShiftParticle2 = NitroExhaust(exhaustTip2);
    // A reference, not a copy: the assignments below, including the sirens, have to land in the
    // component itself.
    BikeControl::BikeSound& s = bike->BikeSounds;
    // The three engine loops start together, with volumes of 1.0, 0.5 and 0.0 so that the idle
    // note leads at first.
    s.IdleEngine = Sound(*root, AudioSynth::EngineNote(38.0f, 6, 1.0f, 0.3f), true, 1.0f);
    s.LowEngine = Sound(*root, AudioSynth::EngineNote(55.0f, 7, 1.0f, 0.3f), true, 0.5f);
    s.HighEngine = Sound(*root, AudioSynth::EngineNote(82.0f, 8, 1.0f, 0.28f), true, 0.0f);
    s.LowCrash = Sound(*root, AudioSynth::ImpactThud(0.4f, 0.6f), false);
    s.Nitro = Sound(*root, AudioSynth::NoiseBurst(1.5f, NoiseColour::Pink, 0.3f, 5), true, 0.0f);
    // Undoes what Sound switched on for a loop, so the hiss does not run from the start.
    s.Nitro->playOnAwake = false;
    s.SwitchGear = Sound(*root, AudioSynth::Tone(140.0f, 0.06f, Waveform::Square, 0.2f), false);

    game::VehicleData entry;
    entry.BikeName = police ? "Police Bike" : "Street Bike";
    entry.Container = root;
    entry.BikeScript = bike;
    entry.SelfBody = body;
    entry.Camera3rdPersonTransform = third->transform();
    entry.Camera1stPersonTransform = first->transform();
    entry.MilageNeededToUse = tuning.MilageNeededToUse;

    if (police) {
        s.StingerSiren =
            Sound(*root, AudioSynth::Sweep(500.0f, 1600.0f, 0.5f, Waveform::Square, 0.35f), false);
        s.WailSiren = Sound(*root, AudioSynth::SirenWail(0.4f), true);
        s.YelpSiren = Sound(*root, AudioSynth::SirenYelp(0.4f), true);
        // Wail and yelp are loops, so Sound set them to play at once; without this the police bike
        // would start with its sirens on.
        for (AudioSource* siren : {s.StingerSiren.get(), s.WailSiren.get(), s.YelpSiren.get()})
            siren->playOnAwake = false;
        // Light bars: blue on the left, red on the right, front and rear.
        auto* flasher = root->AddComponent<game::SirenHandler>();
        const Color blue{0.1f, 0.3f, 1.0f}, red{1.0f, 0.1f, 0.1f};
        struct Lamp {
            Transform* parent;
            Vector3 at;
            Color colour;
        };
        const Lamp lamps[4] = {{steer, {-0.1f, 0.72f, 0.05f}, blue},
                               {steer, {0.1f, 0.72f, 0.05f}, red},
                               {main, {-0.12f, 0.86f, -0.05f}, blue},
                               {main, {0.12f, 0.86f, -0.05f}, red}};
        for (int i = 0; i < 4; ++i) {
            Part(lamps[i].parent, "LampHousing", MeshBuilder::Box({0.09f, 0.06f, 0.06f}), l.frame,
                 lamps[i].at);
            // The lit box is 0.01 larger than the housing on each axis, so when active it encloses
            // the housing instead of flickering against coinciding faces.
            GameObject* lit = Part(lamps[i].parent, "SirenLight", MeshBuilder::Box({0.1f, 0.07f, 0.07f}),
                                   Paint(lamps[i].colour, 0.8f, lamps[i].colour), lamps[i].at);
            lit->SetActive(false);
            flasher->SirenLights.push_back(lit);
            // The two colours alternate; front and rear a quarter cycle apart.
            flasher->SirenTimingsStart.push_back((i % 2 == 0 ? 0.0f : 0.25f) + (i >= 2 ? 0.125f : 0.0f));
            // The starts come out as 0, 0.25, 0.125 and 0.375 for the four lamps, within a cycle
            // of 0.2 + 0.3 = 0.5. The light and timing lists are filled in step, one entry per
            // lamp, and must stay equally long.
            flasher->SirenTimingsEnd.push_back(0.2f);
            flasher->SirenTimingsWait.push_back(0.3f);
        }
        entry.Siren = flasher;
    }

    auto* riderScript = root->AddComponent<game::BikeAnimation>();
    riderScript->SelfBike = t;
    riderScript->Player = rider.Root;
    riderScript->Pelvis = rider.Pelvis;
    riderScript->IKPoints = rider.IKPoints;
    // Shares the source already held by the bike's sounds, so a change to its clip or volume
    // affects both users.
    riderScript->CrashSound = s.LowCrash;
    if (auto* animator = rider.Root->gameObject()->GetComponent<Animator>())
        animator->IKReceiver = riderScript;
    bike->SelfBikeAnimation = riderScript;
    // The crash handler was created before either script existed, so its links can only be filled
    // here.
    crash->SelfBikeControl = bike;
    crash->SelfBikeAnimation = riderScript;
    return entry;
}

}  // namespace content
