/*
 * Creates the traffic manager and the road networks of two maps under one root object, and offers
 * the steps that make them live. Add wraps the building in a prefab whose lambda fills in the
 * manager, the root of each map's roads and the lane figures of the TrafficWorld it returns. The
 * caller then picks a map with ShowMap and tops up the cars with Fill, which works on the manager
 * alone.
 */
#include "content/traffic/traffic_world.hpp"

#include "content/traffic/traffic_car_templates.hpp"
#include "content/traffic/traffic_maps.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"

namespace content {

using namespace engine;

namespace {

Prefab SparkTemplate() {
    return Prefab{"HitSparks", [](GameObject& root) {
                      // One burst of glowing shards that fly out, fall and shrink away.
                      auto* sparks = root.AddComponent<ParticleSystem>();
                      sparks->playOnAwake = false;
                      sparks->loop = false;
                      sparks->duration = 0.35f;
                      sparks->emissionRate = 0.0f;
                      // With no steady emission, this burst supplies the whole effect. At 6 units
                      // a second for 0.35 s a shard covers about 2.1 units, before gravity bends
                      // its path.
                      sparks->burstCount = 24;
                      sparks->startLifetime = 0.35f;
                      sparks->startSpeed = 6.0f;
                      sparks->startSize = 0.12f;
                      sparks->startColor = Color(1.0f, 0.8f, 0.2f);
                      sparks->gravityModifier = 1.0f;
                      sparks->spreadAngle = 180.0f;
                      auto glow = std::make_shared<Material>(Shader::Find("Particles/Additive"));
                      glow->name = "Sparks";
                      sparks->material = glow;
                  }};
}
}  // namespace

TrafficWorld TrafficWorld::Add(Scene& scene, bool withSurfaces) {
    return Add(scene, {TrafficMaps::Map0(), TrafficMaps::Map1()}, withSurfaces);
}

TrafficWorld TrafficWorld::Add(Scene& scene, std::array<RoadGraph, 2> maps, bool withSurfaces) {
    TrafficWorld world;
    world.Layers = TrafficLayers::Register();
    // The prefab's lambda writes into the local world through this pointer, so the prefab must be
    // instantiated before the function returns and not kept for later.
    auto* out = &world;
    Prefab prefab{"Traffic", [out, withSurfaces, graphs = std::move(maps)](GameObject& root) {
                      Scene& s = *root.scene();
                      auto* tm = root.AddComponent<game::TrafficLaneManager>();
                      const TrafficLayers& layers = out->Layers;
                      tm->RoadLayer = LayerMask(1 << layers.Road);
                      // A mask has one bit per layer number: with Player on 8 and Bike on 9, this
                      // is 256 + 512 = 768.
                      tm->PlayerLayer = LayerMask((1 << layers.Player) | (1 << layers.Bike));
                      tm->AILayer = LayerMask(1 << layers.Traffic);
                      tm->CarTemplates = TrafficCarTemplates::All(layers);
                      tm->HitParticle = SparkTemplate();
                      tm->SmallHitSound = AudioSynth::ImpactThud(0.25f, 0.4f);
                      tm->BigHitSound = AudioSynth::ImpactThud(0.6f, 0.8f);
                      GameObject* hit = s.CreateGameObject("HitSource", root.transform());
                      auto* source = hit->AddComponent<AudioSource>();
                      source->playOnAwake = false;
                      source->spatialBlend = 1.0f;
                      tm->HitSource = source;
                      // The loop index is the map number, and TrafficData is pushed in the same
                      // order, so entry m there belongs with Roads[m] and graphs[m].
                      for (int m = 0; m < 2; ++m) {
                          BuiltRoadNetwork built = RoadNetworkBuilder::Build(
                              s, graphs[m], "Map " + std::to_string(m) + " Roads", withSurfaces);
                          built.Root->transform()->SetParent(root.transform(), true);
                          out->LaneCount[m] = built.LaneCount;
                          out->JunctionCount[m] = built.JunctionCount;
                          out->LaneLength[m] = built.TotalLaneLength;
                          out->Roads[m] = built.Root;
                          tm->TrafficData.push_back(std::move(built.Traffic));
                      }
                      tm->MapCount = 2;
                      out->Manager = tm;
                  }};
    world.Root = scene.Instantiate(prefab, Vector3::zero(), Quaternion::identity());
    return world;
}

void TrafficWorld::ShowMap(int map) const {
    // A number other than 0 or 1 hides both maps, and a null root is skipped.
    for (int m = 0; m < 2; ++m)
        if (Roads[m]) Roads[m]->SetActive(m == map);
}

int TrafficWorld::Fill(game::TrafficLaneManager& manager, int target, int maxAttempts) {
    // Attempts are counted apart from cars, as a try may add none. A manager that already holds
    // `target` cars gets no further spawn calls.
    for (int i = 0; i < maxAttempts && manager.TotalAIVehicles < target; ++i)
        manager.SpawnRandomTrafficVehicle(-1, -1);
    if (manager.TotalAIVehicles < target)
        Debug::LogWarning("TrafficWorld.Fill: only " + std::to_string(manager.TotalAIVehicles) + " of " +
                          std::to_string(target) + " cars found room");
    return manager.TotalAIVehicles;
}

}  // namespace content
