#include "content/traffic/traffic_scene.hpp"

#include "content/platform/platform_services.hpp"
#include "content/traffic/follow_camera.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/shader.hpp"

namespace content {

using namespace engine;

namespace {

// The world the roads sit in: one wrapping square of side 4496.
constexpr float WorldSide = 4496.0f;

void AddGround(Scene& scene) {
    GameObject* ground = scene.CreateGameObject("Ground");
    ground->transform()->SetPosition({0.0f, -0.05f, 0.0f});
    ground->AddComponent<MeshFilter>()->mesh = MeshBuilder::Plane(WorldSide, WorldSide);
    auto grass = std::make_shared<Material>(Shader::Find("Standard"));
    grass->SetColor(Color{0.33f, 0.45f, 0.28f, 1.0f});
    auto* renderer = ground->AddComponent<MeshRenderer>();
    renderer->SetMaterial(std::move(grass));
    renderer->castShadows = false;
}

}  // namespace

TrafficScene TrafficScene::Build() {
    TrafficScene s;
    s.World = std::make_unique<Scene>("Traffic");
    Scene& scene = *s.World;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 150.0f;
    RenderSettings::fogEndDistance = 600.0f;
    RenderSettings::fogColor = RenderSettings::skyColor;

    AddGround(scene);
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>()->shadows = LightShadows::Simple;

    GameObject* cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->farClipPlane = 700.0f;
    camera->fieldOfView = 60.0f;
    cameraObject->AddComponent<AudioListener>();
    auto* follow = cameraObject->AddComponent<FollowCamera>();
    AddPlatformServices(scene);
    scene.Awaken();

    s.Demo = TrafficDemo::Add(scene);
    if (s.Demo.Marker) {
        follow->Target = s.Demo.Marker->transform();
        follow->Snap();
        // The marker's engine, so the scene is heard as well as seen.
        auto* engineNote = s.Demo.Marker->gameObject()->AddComponent<AudioSource>();
        engineNote->clip = AudioSynth::EngineNote(70.0f, 6, 1.0f, 0.3f);
        engineNote->loop = true;
        engineNote->spatialBlend = 1.0f;
        engineNote->minDistance = 8.0f;
        engineNote->Play();
    }
    return s;
}

}  // namespace content
