#include "content/game/menu_actions.hpp"

#include "engine/core/game_object.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/render/camera.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/camera/vehicle_highlight.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/refueling_button.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/accelerometer_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace content::MenuActions {

using game::GameManager;
using game::ScreenManager;
using Screen = ScreenManager::ScreenType;

namespace {

void Show(Screen screen, bool closeOthers = true) {
    if (ScreenManager* screens = ScreenManager::Instance) screens->SetScreen(screen, closeOthers);
}

void SetPaused(bool paused) {
    if (GameManager* gm = GameManager::Instance) gm->SetPausedState(paused);
}

// The in-house adverts move on to the next game.
void RefreshBanners() {
    game::IAS_Manager::RefreshBanners(0, 1, false, nullptr);
}

// The device's present tilt becomes neutral.
void Calibrate() {
    if (game::AccelerometerManager* tilt = game::AccelerometerManager::Instance) tilt->SetCalibrationAngle();
}

// Every control gives a short pulse after its action.
void Haptic() {
    game::JarLoader::DoHapticFeedback(1);
}

}  // namespace

void GoMainMenu() {
    if (GameManager* gm = GameManager::Instance) gm->CleanupLevel();
    if (game::CameraManager* camera = game::CameraManager::Instance)
        camera->SetCameraMode(game::CameraManager::CameraMode::Menu);
    Show(Screen::Menu);
    RefreshBanners();
    Haptic();
}

void GoLevelSelect() {
    RefreshBanners();
    Show(Screen::LevelSelect);
    Haptic();
}

void StartGameMap(int mapId) {
    if (GameManager* gm = GameManager::Instance) {
        gm->InterstitialWanted = true;
        gm->SetMap(mapId);
        if (game::VehicleManager* roster = game::VehicleManager::Instance)
            roster->LoadSavedVehicleSelection();
        gm->EnterGame();
    }
    Haptic();
}

void PauseGame() {
    Show(Screen::Pause);
    SetPaused(true);
    Haptic();
}

void UnPauseGame() {
    Show(Screen::Ingame);
    Calibrate();
    SetPaused(false);
    RefreshBanners();
    Haptic();
}

void ChangeControls() {
    game::InputManager* input = game::InputManager::Instance;
    if (input && input->IsControllerActive()) {
        game::JarLoader::DisplayToastMessage("You can only change controls while playing in touch mode!");
        const game::ControllerData* pad = input->MainController();
        if (pad && pad->RefName.find("keyboard") != std::string::npos) input->ShowKeyboardControlHelpPopup();
    } else {
        Show(Screen::ControlSelectAdvanced);
    }
    Haptic();
}

void SelectControls(game::ControlMethods method) {
    if (GameManager* gm = GameManager::Instance) gm->SetControlMethod(method);
    if (game::SaveDataManager* save = game::SaveDataManager::Instance) {
        save->PlayerAnalytics.HasSelectedControls = true;
        save->PlayerSettings.ControlMethod = method;
        save->SaveData();
    }
    Show(Screen::Ingame);
    Calibrate();
    SetPaused(false);
    Haptic();
}

void ShowBikeSelect() {
    Show(Screen::BikeSelect, false);
    SetPaused(true);
    Haptic();
}

void CloseBikeSelect() {
    Show(Screen::Ingame);
    SetPaused(false);
    Haptic();
}

void BackscreenResume() {
    if (GameManager* gm = GameManager::Instance) gm->SetBackscreenState(false);
    Haptic();
}

void BackscreenRate() {
    if (GameManager* gm = GameManager::Instance) gm->OpenRateLink();
    Haptic();
}

void BackscreenQuit() {
    engine::Application::Quit();
    Haptic();
}

void DoRefuel() {
    if (game::RefuelingButton* refuel = game::RefuelingButton::Instance) refuel->RefuelButtonClick();
    Haptic();
}

void MoreGames() {
    if (GameManager* gm = GameManager::Instance) gm->OpenMoreGamesLink();
    Haptic();
}

const char* AboutBody() {
    return "Created by [FFFF00]Zelkin Games[-]\n\nMusic - [FFFF00]the DriveGame synthesiser[-]\n"
           "Icons - [FFFF00]the DriveGame icon painter[-]";
}

void ShowAboutDialog() {
    if (game::MessagePopupManager* popup = game::MessagePopupManager::Instance)
        popup->ShowMessage("About", AboutBody());
    Haptic();
}

void ToggleHandedMode() {
    if (GameManager* gm = GameManager::Instance) gm->ToggleHandedMode();
    Haptic();
}

void ContinuePastAdPersonalisation() {
    if (GameManager* gm = GameManager::Instance) gm->ContinuePastAdPersonalisation();
    Haptic();
}

void PopupYes() {
    if (game::MessagePopupManager* popup = game::MessagePopupManager::Instance) popup->OnYesClick();
    Haptic();
}

void PopupNo() {
    if (game::MessagePopupManager* popup = game::MessagePopupManager::Instance) popup->OnNoClick();
    Haptic();
}

void ToggleVehicleHighlight() {
    engine::Camera* camera = engine::Camera::main();
    if (auto* highlight = camera ? camera->gameObject()->GetComponent<game::VehicleHighlight>() : nullptr)
        highlight->Toggle();
    Haptic();
}

std::string VehicleHighlightCaption() {
    const bool on = engine::PlayerPrefs::GetInt(game::VehicleHighlight::PreferenceKey, 0) != 0;
    return on ? "Highlight vehicle: On" : "Highlight vehicle: Off";
}

}  // namespace content::MenuActions
