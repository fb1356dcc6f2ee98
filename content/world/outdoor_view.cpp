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
#include "engine/render/render_settings.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture2d.hpp"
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
constexpr int kSkyRows = 64;

// The sky as a vertical gradient the camera draws behind everything.
std::shared_ptr<Texture2D> SkyGradient() {
    auto sky = std::make_shared<Texture2D>(1, kSkyRows);
    std::vector<Color32> rows;
    for (int y = 0; y < kSkyRows; ++y) {
        // Row 0 is the bottom: haze up to the middle of the screen, then deepening upward.
        const float t = std::clamp((float(y) / float(kSkyRows - 1) - 0.45f) / 0.55f, 0.0f, 1.0f);
        const Color c = Color::Lerp(kHaze, kZenith, t * (2.0f - t));
        rows.push_back(Color32(std::uint8_t(c.r * 255), std::uint8_t(c.g * 255), std::uint8_t(c.b * 255)));
    }
    sky->SetPixels32(std::move(rows));
    sky->wrapMode = TextureWrapMode::Clamp;
    sky->Apply();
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
    // After the opaque objects, behind them: only the pixels they leave are filled.
    sky->Blit(SkyGradient(), BuiltinRenderTextureType::CameraTarget,
              std::make_shared<Material>(Shader::Find("Hidden/BlitBackground")));
    camera->AddCommandBuffer(CameraEvent::AfterForwardOpaque, sky);
    cameraObject->AddComponent<AudioListener>();
    return camera;
}

}  // namespace content
