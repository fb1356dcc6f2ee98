/*
 * Keeps the stored on/off choice and the running stencil effect in step. Start applies the stored
 * value, SetOn stores a new one and applies it, and both go through Apply, which switches the
 * effect together with its camera's target.
 */
#include "game/camera/vehicle_highlight.hpp"

#include "engine/core/game_object.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/render/camera.hpp"
#include "game/camera/graphics_blit.hpp"

namespace game {

using namespace engine;

void VehicleHighlight::Start() {
    Apply(PlayerPrefs::GetInt(PreferenceKey, 0) != 0);
}

bool VehicleHighlight::IsOn() const {
    return PlayerPrefs::GetInt(PreferenceKey, 0) != 0;
}

void VehicleHighlight::SetOn(bool on) {
    PlayerPrefs::SetInt(PreferenceKey, on ? 1 : 0);
    Apply(on);
}

void VehicleHighlight::Apply(bool on) {
    // With no effect assigned, SetOn still stores the choice.
    if (!Effect) return;
    Effect->SetEnabled(on);
    // The effect is what puts the camera's texture on screen.
    if (Camera* camera = Effect->gameObject()->GetComponent<Camera>())
        camera->targetTexture = on ? Effect->CameraRenderTexture : nullptr;
}

}  // namespace game
