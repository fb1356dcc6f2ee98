/*
 * Assembles the demo world in code and returns it already awake. The caller and the scene's
 * components share one DemoStats: the spinners add to its updates and the second counter to its
 * seconds. Objects are created and configured first, then the panel and the platform services are
 * added, and Awaken comes last, so the Start methods find their fields filled in.
 */
#include "content/demo/demo_scene.hpp"

#include <string>

#include "content/demo/demo_panel.hpp"
#include "content/demo/orbit_camera.hpp"
#include "content/platform/platform_services.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace content {
namespace {

using namespace engine;

class Spinner : public Component {
public:
    float degreesPerSecond = 45.0f;
    float bobHeight = 0.25f;
    std::shared_ptr<DemoStats> stats;

    // The resting height is read once, so the object must be in place before Start. Update works
    // out the bob from it and not from the current height, so the offsets never add up to a drift.
    void Start() override { baseY = transform()->position().y; }
    void Update() override {
        transform()->Rotate(Vector3{0.0f, degreesPerSecond * Time::deltaTime(), 0.0f});
        Vector3 p = transform()->position();
        // The sine repeats about every 3.14 seconds. A box resting at height 1 moves between 0.75
        // and 1.25.
        p.y = baseY + bobHeight * Mathf::Sin(Time::time() * 2.0f);
        transform()->SetPosition(p);
        // The spinners share one counter, so five boxes add five per frame.
        if (stats) ++stats->updates;
    }

private:
    float baseY = 0.0f;
};

class SecondCounter : public Component {
public:
    std::shared_ptr<DemoStats> stats;

    void Start() override { StartCoroutine(Count()); }

private:
    // Loops for as long as the routine is run, counting a second only after its wait has ended.
    Routine Count() {
        for (;;) {
            co_await WaitForSeconds(1.0f);
            if (stats) ++stats->secondsCounted;
        }
    }
};

// A mesh drawn with the lit shader in one colour.
void AddLitMesh(GameObject* go, std::shared_ptr<Mesh> mesh, Color colour) {
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto material = std::make_shared<Material>(Shader::Find("Standard"));
    material->SetColor(colour);
    go->AddComponent<MeshRenderer>()->SetMaterial(std::move(material));
}

}  // namespace

std::unique_ptr<Scene> BuildDemoScene(std::shared_ptr<DemoStats> stats) {
    auto scene = std::make_unique<Scene>("Demo");
    GameObject* ground = scene->CreateGameObject("Ground");
    AddLitMesh(ground, MeshBuilder::Plane(20.0f, 20.0f), Color{0.35f, 0.45f, 0.3f, 1.0f});
    const Color colours[] = {{0.85f, 0.2f, 0.2f, 1.0f},
                             {0.95f, 0.6f, 0.15f, 1.0f},
                             {0.9f, 0.85f, 0.2f, 1.0f},
                             {0.25f, 0.6f, 0.9f, 1.0f},
                             {0.6f, 0.3f, 0.8f, 1.0f}};
    // One mesh serves the five boxes, while AddLitMesh makes a separate material for each, so
    // their colours stay independent.
    auto boxMesh = MeshBuilder::Box(Vector3::one());
    for (int i = 0; i < 5; ++i) {
        GameObject* box = scene->CreateGameObject("Box " + std::to_string(i));
        // Places the boxes 2 units apart from x = -4 to x = 4, with box 2 at the centre. The
        // speeds below run from 30 to 90 degrees per second in steps of 15.
        box->transform()->SetPosition({static_cast<float>(i) * 2.0f - 4.0f, 1.0f, 0.0f});
        AddLitMesh(box, boxMesh, colours[i]);
        auto* spinner = box->AddComponent<Spinner>();
        spinner->degreesPerSecond = 30.0f + 15.0f * static_cast<float>(i);
        spinner->stats = stats;
    }
    GameObject* sun = scene->CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>()->shadows = LightShadows::Simple;
    GameObject* camera = scene->CreateGameObject("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    camera->AddComponent<AudioListener>();
    camera->AddComponent<OrbitCamera>();
    // An engine hum from the middle box, louder as the camera passes it.
    GameObject* speaker = scene->CreateGameObject("Speaker", scene->Find("Box 2")->transform());
    auto* hum = speaker->AddComponent<AudioSource>();
    hum->clip = AudioSynth::EngineNote(82.0f, 6, 1.0f, 0.35f);
    hum->loop = true;
    hum->spatialBlend = 1.0f;
    hum->minDistance = 6.0f;
    GameObject* counter = scene->CreateGameObject("Counter");
    counter->AddComponent<SecondCounter>()->stats = stats;
    BuildDemoPanel(*scene);
    AddPlatformServices(*scene);
    scene->Awaken();
    return scene;
}

}  // namespace content
