#include "content/world/outdoor_view.hpp"

#include <algorithm>
#include <memory>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/command_buffer.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/shader.hpp"
#include "game/camera/camera_manager.hpp"

namespace content {

using namespace engine;

namespace {

// The palette: a deep blue overhead fading to a pale haze at the horizon,
// which distant ground fades into; a warm sun and a cool, bright shade.
constexpr Color kZenith{0.33f, 0.55f, 0.86f};
constexpr Color kHaze{0.76f, 0.83f, 0.9f};
constexpr Color kAmbient{0.44f, 0.46f, 0.52f};
constexpr Color kSun{1.0f, 0.95f, 0.86f};
// Where on the screen (0 bottom, 1 top) the haze starts deepening, and the
// bands the gradient above it is drawn in (an ease-out curve; 16 straight
// pieces stay within half a colour step of it).
constexpr float kHazeTop = 0.45f;
constexpr int kSkyBands = 16;

Color SkyAt(float screenHeight) {
    const float t = std::clamp((screenHeight - kHazeTop) / (1.0f - kHazeTop), 0.0f, 1.0f);
    return Color::Lerp(kHaze, kZenith, t * (2.0f - t));
}

// The sky as bands over the part of the screen where it is not plain haze;
// below them the camera's clear (the haze) is the sky. Screen space: x and
// y from -1 to 1.
std::shared_ptr<Mesh> SkyGradient() {
    auto sky = std::make_shared<Mesh>();
    sky->name = "Sky gradient";
    for (int row = 0; row <= kSkyBands; ++row) {
        const float h = kHazeTop + (1.0f - kHazeTop) * float(row) / float(kSkyBands);
        const Color c = SkyAt(h);
        for (float x : {-1.0f, 1.0f}) {
            sky->vertices.emplace_back(x, h * 2.0f - 1.0f, 0.0f);
            sky->colors.push_back(c);
        }
    }
    for (int band = 0; band < kSkyBands; ++band) {
        const auto b = static_cast<std::uint32_t>(band * 2);
        sky->triangles.insert(sky->triangles.end(), {b, b + 2, b + 3, b, b + 3, b + 1});
    }
    sky->RecalculateBounds();
    return sky;
}

}  // namespace

void ShadowsByTier::Update() {
    Light* sun = GetComponent<Light>();
    const int tier = Graphics::activeTier();
    // The menu's view looks down on the city from far above: nothing within
    // the shadow distance of the camera, so a shadow map would shade nothing.
    const game::CameraManager* cameras = game::CameraManager::Instance;
    const bool menu = cameras && cameras->CurrentCameraMode() == game::CameraManager::CameraMode::Menu;
    if (!sun || (tier == seenTier && menu == seenMenu)) return;
    seenTier = tier;
    seenMenu = menu;
    sun->shadows = tier >= 1 && !menu ? LightShadows::Simple : LightShadows::None;
    // Near shadows only: the shadowed pixels are most of a software-rendered frame.
    sun->shadowDistance = tier >= 2 ? 45.0f : 30.0f;
}

Camera* OutdoorView::Add(Scene& scene) {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 180.0f;
    RenderSettings::fogEndDistance = 650.0f;
    RenderSettings::skyColor = kHaze;
    RenderSettings::fogColor = kHaze;
    RenderSettings::ambientLight = kAmbient;
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    auto* light = sun->AddComponent<Light>();
    light->color = kSun;
    light->shadows = LightShadows::Simple;
    sun->AddComponent<ShadowsByTier>();

    GameObject* cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->farClipPlane = 700.0f;
    auto sky = std::make_shared<CommandBuffer>();
    sky->name = "Sky";
    // After the opaque objects, behind them: only the pixels they leave are
    // filled, and only above the haze that the clear already left there.
    sky->DrawMesh(SkyGradient(), Matrix4x4::identity(),
                  std::make_shared<Material>(Shader::Find("Hidden/BackgroundMesh")));
    camera->AddCommandBuffer(CameraEvent::AfterForwardOpaque, sky);
    cameraObject->AddComponent<AudioListener>();
    return camera;
}

}  // namespace content
