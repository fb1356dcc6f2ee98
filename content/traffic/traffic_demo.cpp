/*
 * Puts map 0's roads and traffic into an awake scene, adds a box-bodied marker for the ring road,
 * and fills the lanes with cars. The marker also carries a one-entry vehicle roster, and a small
 * component on the same object flips that entry's siren type as time passes. The order matters:
 * the map is shown and made active first, the marker is placed and monitored next, and the fill
 * comes last.
 */
#include "content/traffic/traffic_demo.hpp"

#include <cmath>

#include "content/traffic/traffic_maps.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"

namespace content {

using namespace engine;

namespace {

// Switches the marker's siren on and off so traffic can be seen giving way.
class SirenCycle : public Component {
public:
    game::VehicleManager* Roster = nullptr;
    float Period = 40.0f;

    void Update() override {
        if (!Roster || Roster->Vehicles.empty()) return;
        elapsed += Time::deltaTime();
        // The siren is on for the first half of a period: with Period at 40, an elapsed time of 10
        // gives on, 25 gives off, and 45 wraps to 5 and is on again.
        bool on = std::fmod(elapsed, Period) < Period * 0.5f;
        Roster->Vehicles[0].ActiveSirenType = on ? game::SirenTypes::Wail : game::SirenTypes::None;
    }

private:
    float elapsed = 0.0f;
};

}  // namespace

TrafficDemo TrafficDemo::Add(Scene& scene, int cars) {
    TrafficDemo demo;
    if (!scene.IsAwake()) {
        Debug::LogError("TrafficDemo.Add: the scene must be awake before traffic is filled");
        // Callers get null Marker and Roster pointers here, so they must test Marker before using
        // it.
        return demo;
    }
    demo.World = TrafficWorld::Add(scene);
    demo.World.ShowMap(0);
    game::TrafficLaneManager& tm = *demo.World.Manager;
    tm.SetActiveMap(0);

    // The lambda hands Marker and Roster back through a reference to the local demo, so this
    // prefab must not be instantiated once the function has returned.
    Prefab marker{"PlayerMarker", [&demo](GameObject& root) {
                      root.layer = demo.World.Layers.Player;
                      auto* m = root.AddComponent<ScriptedPlayerMarker>();
                      m->Path = TrafficMaps::RingPath();
                      m->LaneOffset = 1.75f;  // in the ring's inner lane
                      GameObject* body = root.scene()->CreateGameObject("Body", root.transform());
                      body->layer = root.layer;
                      body->transform()->SetLocalPosition({0, 0.8f, 0});
                      body->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box({1.9f, 1.4f, 4.8f});
                      auto paint = std::make_shared<Material>(Shader::Find("Standard"));
                      paint->SetColor(Color(0.1f, 0.15f, 0.5f));
                      body->AddComponent<MeshRenderer>()->SetMaterial(paint);
                      auto* siren = root.AddComponent<AudioSource>();
                      siren->clip = AudioSynth::SirenWail();
                      siren->playOnAwake = false;
                      siren->loop = true;

                      auto* roster = root.AddComponent<game::VehicleManager>();
                      game::VehicleData police;
                      police.BikeName = "Marker";
                      police.Container = &root;
                      police.StingerSiren = siren;
                      roster->Vehicles.push_back(police);
                      root.AddComponent<SirenCycle>()->Roster = roster;
                      demo.Marker = m;
                      demo.Roster = roster;
                  }};
    GameObject* markerObj = scene.Instantiate(marker, Vector3::zero(), Quaternion::identity());
    // Marker is set by the lambda that Instantiate ran, so this call cannot move above it.
    demo.Marker->Place();
    tm.ClearMonitoredTransforms();
    tm.AddMonitoredTransform(markerObj->transform());
    // Filled around the marker, as the level entry fills around the player,
    // so no car starts inside it.
    TrafficWorld::Fill(tm, cars);
    return demo;
}

}  // namespace content
