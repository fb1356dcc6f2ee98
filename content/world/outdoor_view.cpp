#include "content/world/outdoor_view.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/render_settings.hpp"

namespace content {

using namespace engine;

Camera* OutdoorView::Add(Scene& scene) {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 150.0f;
    RenderSettings::fogEndDistance = 600.0f;
    RenderSettings::fogColor = RenderSettings::skyColor;
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>()->shadows = LightShadows::Simple;

    GameObject* cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->farClipPlane = 700.0f;
    cameraObject->AddComponent<AudioListener>();
    return camera;
}

}  // namespace content
