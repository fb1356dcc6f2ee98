/*
 * Gives each game option a caption and a step to its next value. Most values live twice: in
 * Settings, where the running game reads them, and in PlayerPrefs, from which ApplyRemembered
 * restores them at the next start. Remember writes both, and Next then applies the change where
 * something must act at once, such as the window, volume or graphics tier. Steering and throttle
 * hand go through the game manager instead, and the highlight keeps its own preference. Start
 * finally applies controls and highlight values that are present in Settings.
 */
#include "game/ui/game_settings.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "game/camera/vehicle_highlight.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/save_data_manager.hpp"

namespace game {

using namespace engine;

namespace {

struct Size {
    int w, h;
};
// 16:9 first, then 4:3.
constexpr std::array<Size, 7> Resolutions{
    {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {1024, 768}, {1440, 1080}}};
// Next steps through the modes in this order. They must begin with a lower-case letter, because
// Caption capitalises the first one by arithmetic.
constexpr std::array<const char*, 3> TiltModes{"keys", "mouse", "off"};
// Indexed directly by the active graphics tier, so there must be a name for each tier up to
// Graphics::HighestTier.
constexpr std::array<const char*, 3> TierNames{"Low", "Medium", "High"};

// The keys that are remembered as they are.
constexpr std::array<const char*, 7> RememberedKeys{
    GameSettings::FullscreenKey, GameSettings::WidthKey,        GameSettings::HeightKey,
    GameSettings::VsyncKey,      GameSettings::MasterVolumeKey, GameSettings::GraphicsTierKey,
    GameSettings::TiltKey};

// A new value: the setting for every reader, and the store for the next start.
void Remember(const char* key, const std::string& value) {
    Settings::Set(key, value);
    PlayerPrefs::SetString(key, value);
    PlayerPrefs::Save();
}

std::string OnOff(bool on) {
    return on ? "On" : "Off";
}

int Volume() {
    // An unset volume counts as 100, and a value out of range is pulled in: 150 reads as 100, -5
    // as 0.
    return std::clamp(Settings::GetInt(GameSettings::MasterVolumeKey, 100), 0, 100);
}

void ApplyVolume() {
    AudioListener::volume = static_cast<float>(Volume()) / 100.0f;
}

std::string TiltMode() {
    const std::string mode = Settings::GetString(GameSettings::TiltKey, "keys");
    // An unknown mode falls back to "keys", so the result is in TiltModes in every case; Next and
    // Caption rely on that.
    return std::find(TiltModes.begin(), TiltModes.end(), mode) != TiltModes.end() ? mode : "keys";
}

// Null when there is no main camera or it carries no highlight component, so callers must test the
// result.
VehicleHighlight* Highlight() {
    Camera* camera = Camera::main();
    return camera ? camera->gameObject()->GetComponent<VehicleHighlight>() : nullptr;
}

bool HighlightOn() {
    if (VehicleHighlight* highlight = Highlight()) return highlight->IsOn();
    // With no highlight in the scene, the caption shows the stored preference, which counts as off
    // when unset.
    return PlayerPrefs::GetInt(VehicleHighlight::PreferenceKey, 0) != 0;
}

// Applies method and hand together, so a caller changing one passes the current value of the
// other. Only the settings part of the save data is written. Without a game manager nothing is
// changed or saved.
void SaveControls(ControlMethods method, bool rightHanded) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    gm->SetControlMethod(method);
    gm->SetHandedMode(rightHanded, true);
    if (SaveDataManager* save = SaveDataManager::Instance) {
        save->PlayerSettings.ControlMethod = method;
        save->SaveSingle(SaveDataManager::SaveDataTypes::SavedData_Settings);
    }
}

}  // namespace

void GameSettings::ApplyRemembered() {
    for (const char* key : RememberedKeys)
        if (!Settings::Has(key) && PlayerPrefs::HasKey(key)) Settings::Set(key, PlayerPrefs::GetString(key));
    // Must follow the loop, since it reads the volume that the loop may just have restored.
    ApplyVolume();
}

std::string GameSettings::Caption(Option option) {
    GameManager* gm = GameManager::Instance;
    switch (option) {
        case Option::Fullscreen:
            return "Fullscreen: " + OnOff(Settings::GetBool(FullscreenKey, false));
        case Option::Resolution:
            return "Resolution: " + std::to_string(Settings::GetInt(WidthKey, 1280)) + " x " +
                   std::to_string(Settings::GetInt(HeightKey, 720));
        case Option::Vsync:
            return "V-sync: " + OnOff(Settings::GetBool(VsyncKey, true));
        case Option::MasterVolume:
            return "Volume: " + std::to_string(Volume()) + "%";
        case Option::GraphicsTier:
            return std::string("Graphics: ") + TierNames[static_cast<std::size_t>(Graphics::activeTier())];
        case Option::TiltEmulation: {
            std::string mode = TiltMode();
            // Turns "keys" into "Keys"; the mode is never empty, so there is a first letter to
            // change.
            mode[0] = static_cast<char>(mode[0] - 'a' + 'A');
            return "Tilt with: " + mode;
        }
        case Option::HighlightEffect:
            return "Highlight vehicle: " + OnOff(HighlightOn());
        case Option::ControlMethod:
            return std::string("Steering: ") +
                   (gm && gm->SelectedControlMethod == ControlMethods::Tilt ? "Tilt" : "Buttons");
        case Option::Handedness:
            // Without a game manager the caption says Right, and the steering caption above says
            // Buttons.
            return std::string("Throttle hand: ") + (!gm || gm->IsRightHandedMode ? "Right" : "Left");
    }
    return "";
}

// Records the state without calling the window hook, so it also suits a caller whose window has
// already changed.
void GameSettings::RememberFullscreen(bool on) {
    Remember(FullscreenKey, on ? "true" : "false");
}

void GameSettings::Next(Option option) {
    GameManager* gm = GameManager::Instance;
    switch (option) {
        case Option::Fullscreen: {
            const bool on = !Settings::GetBool(FullscreenKey, false);
            RememberFullscreen(on);
            // The window hooks may be unset; the choice is then remembered but no window is
            // changed from here.
            if (Window.SetFullscreen) Window.SetFullscreen(on);
            break;
        }
        case Option::Resolution: {
            const int w = Settings::GetInt(WidthKey, 1280), h = Settings::GetInt(HeightKey, 720);
            auto at = std::find_if(Resolutions.begin(), Resolutions.end(),
                                   [w, h](Size s) { return s.w == w && s.h == h; });
            // The last entry wraps to the first, and so does a size that is not in the list: 1440
            // x 1080 and 1000 x 700 both lead to 1280 x 720. The end test must come first, because
            // at + 1 is not valid on the end iterator.
            const Size next =
                at == Resolutions.end() || at + 1 == Resolutions.end() ? Resolutions[0] : *(at + 1);
            Remember(WidthKey, std::to_string(next.w));
            Remember(HeightKey, std::to_string(next.h));
            if (Window.SetSize) Window.SetSize(next.w, next.h);
            break;
        }
        case Option::Vsync:
            Remember(VsyncKey, Settings::GetBool(VsyncKey, true) ? "false" : "true");
            break;
        case Option::MasterVolume:
            // Down in fifths, then back to full.
            Remember(MasterVolumeKey, std::to_string(Volume() <= 0 ? 100 : (Volume() - 1) / 20 * 20));
            ApplyVolume();
            break;
        case Option::GraphicsTier: {
            // A tier at or above the highest wraps to 0.
            const int tier = Graphics::activeTier() >= Graphics::HighestTier ? 0 : Graphics::activeTier() + 1;
            Graphics::SetActiveTier(tier);
            Remember(GraphicsTierKey, std::to_string(tier));
            break;
        }
        case Option::TiltEmulation: {
            auto at = std::find(TiltModes.begin(), TiltModes.end(), TiltMode());
            // TiltMode returns a listed mode, so the search succeeds and at + 1 is at most the
            // end.
            Remember(TiltKey, at + 1 == TiltModes.end() ? TiltModes[0] : *(at + 1));
            break;
        }
        case Option::HighlightEffect:
            if (VehicleHighlight* highlight = Highlight()) highlight->Toggle();
            break;
        case Option::ControlMethod:
            if (gm)
                SaveControls(gm->SelectedControlMethod == ControlMethods::Tilt ? ControlMethods::Joystick
                                                                               : ControlMethods::Tilt,
                             gm->IsRightHandedMode);
            break;
        case Option::Handedness:
            if (gm) gm->ToggleHandedMode();
            break;
    }
}

void GameSettings::Start() {
    GameManager* gm = GameManager::Instance;
    // With neither key present the saved controls are left alone and nothing is written.
    if (gm && (Settings::Has(ControlMethodKey) || Settings::Has(RightHandedKey))) {
        // Starts from the method in use, which stands if just the hand is given or the value is
        // not recognised.
        ControlMethods method = gm->SelectedControlMethod;
        if (Settings::Has(ControlMethodKey)) {
            const std::string value = Settings::GetString(ControlMethodKey);
            if (value == "tilt") {
                method = ControlMethods::Tilt;
            } else if (value == "joystick") {
                method = ControlMethods::Joystick;
            } else {
                Debug::LogWarning(
                    "Setting controls.method: \"joystick\" or \"tilt\"; keeping the saved method");
            }
        }
        // The values are also saved, so they outlast this run. A missing hand key falls back to
        // the current hand.
        SaveControls(method, Settings::GetBool(RightHandedKey, gm->IsRightHandedMode));
    }
    if (Settings::Has(HighlightKey))
        if (VehicleHighlight* highlight = Highlight())
            highlight->SetOn(Settings::GetBool(HighlightKey, false));
}

}  // namespace game
