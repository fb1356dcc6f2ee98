/*
 * Turns touch events and controller picks into game actions. OnClick, OnPress, OnDoubleClick and
 * Update compare their event with ButtonEventType and end in CallEvent, which hands the stored
 * action to Perform; OnControllerSelect skips that comparison, and Press reaches Perform without a
 * component. Perform is one switch that acts through the managers' shared instances and the
 * helpers above it. Its result tells whether the value had a working case, not whether a manager
 * was there to act, and the haptic pulse depends on it.
 */
#include "game/ui/button_handler.hpp"

#include <cstdio>

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/ads/personalisation_manager.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/refueling_button.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/accelerometer_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace game {

using namespace engine;
using Screen = ScreenManager::ScreenType;
using Type = ButtonHandler::ButtonType;

namespace {

// A missing manager skips its step, as everywhere in the game.
void Show(Screen screen, bool closeOthers = true) {
    if (ScreenManager* screens = ScreenManager::Instance) screens->SetScreen(screen, closeOthers);
}

void SetPaused(bool paused) {
    if (GameManager* gm = GameManager::Instance) gm->SetPausedState(paused);
}

void RefreshBanners() {
    IAS_Manager::RefreshBanners(0, 1, false, nullptr);
}

// The device's present tilt becomes neutral.
void Calibrate() {
    if (AccelerometerManager* tilt = AccelerometerManager::Instance) tilt->SetCalibrationAngle();
}

void Popup(const std::string& title, const std::string& body) {
    if (MessagePopupManager* popup = MessagePopupManager::Instance) popup->ShowMessage(title, body);
}

void NoSirenPopup() {
    Popup("Vehicle does not have a siren attached!", "This vehicle does not have a siren!");
}

// Values 12 to 14: select the siren and move the button on, or tell the
// player the vehicle has none.
void SirenStep(Type& action, SirenTypes siren, Type next) {
    // Without a vehicle manager the action stays as it is, so the next tap tries the same siren
    // again.
    VehicleManager* roster = VehicleManager::Instance;
    if (!roster) return;
    if (roster->HasActiveVehicleGotSiren()) {
        roster->ChangeSirenType(siren);
        // The control now carries the step after the one just done: value 12 selects Stinger and
        // becomes 13, whose tap selects Wail, then 14 selects Yelp, then 15 turns the siren off
        // and leads back to 12.
        action = next;
    } else {
        roster->ChangeSirenType(SirenTypes::None);
        NoSirenPopup();
        // Off is the resting step for a vehicle without a siren: SirenOff leaves the action there
        // and repeats the popup at each tap.
        action = Type::ToggleSirenOff;
    }
}

void SirenOff(Type& action) {
    VehicleManager* roster = VehicleManager::Instance;
    if (!roster) return;
    // Asked before the siren is set to None, so the branch below rests on the state before the
    // change. A control left on Off by a vehicle without a siren needs one tap here to return to
    // Stinger, and a second to select it.
    const bool hadSiren = roster->HasActiveVehicleGotSiren();
    roster->ChangeSirenType(SirenTypes::None);
    if (hadSiren) {
        action = Type::ToggleSirenStinger;
    } else {
        NoSirenPopup();
    }
}

// Both control choices end here: the method goes to the game manager and to the save data, then
// play resumes. HasSelectedControls and the method are set before SaveData so that the one call
// stores both.
void ControlChoice(ControlMethods method) {
    if (GameManager* gm = GameManager::Instance) gm->SetControlMethod(method);
    if (SaveDataManager* save = SaveDataManager::Instance) {
        save->PlayerAnalytics.HasSelectedControls = true;
        save->PlayerSettings.ControlMethod = method;
        save->SaveData();
    }
    Show(Screen::Ingame);
    // Comes before the pause is lifted, so play resumes with the new neutral angle already set.
    Calibrate();
    SetPaused(false);
}

void ChangeControls() {
    InputManager* input = InputManager::Instance;
    // A missing input manager counts as touch play, so the control screen still opens.
    if (input && input->IsControllerActive()) {
        JarLoader::DisplayToastMessage("You can only change controls while playing in touch mode!");
        const ControllerData* pad = input->MainController();
        // The search finds the lower-case word anywhere in the name; a controller whose name lacks
        // it gets the toast alone.
        if (pad && pad->RefName.find("keyboard") != std::string::npos) input->ShowKeyboardControlHelpPopup();
    } else {
        Show(Screen::ControlSelectAdvanced);
    }
}

// Map ids count from zero: StartGameMap1 passes 0 and StartGameMap2 passes 1. EnterGame comes last
// so that the map and the saved vehicle are chosen before the game begins. Without a game manager
// the vehicle selection is still loaded, but no game is entered.
void MapStart(int mapId) {
    GameManager* gm = GameManager::Instance;
    if (gm) {
        gm->InterstitialWanted = true;
        gm->SetMap(mapId);
    }
    if (VehicleManager* roster = VehicleManager::Instance) roster->LoadSavedVehicleSelection();
    if (gm) gm->EnterGame();
}

void VehicleTile(int id) {
    VehicleManager* roster = VehicleManager::Instance;
    if (!roster) return;
    // The lock is enforced here and not by the tile's look, so controller picks and Press meet it
    // too. A refused pick leaves the current screen and the pause state alone.
    if (roster->CanUseVehicle(id)) {
        roster->OnVehicleChanged(id);
        Show(Screen::Ingame);
        SetPaused(false);
    } else {
        Popup("Vehicle Locked!", ButtonHandler::LockedVehicleText(roster->MilesNeededVehicle(id)));
    }
}

void ContinuePersonalised() {
    PersonalisationManager* consent = PersonalisationManager::instance;
    // The grant is passed on only while the preference is on. In either case the screen is hidden
    // and the game moves past it, so a player who leaves the preference off is not held up.
    if (consent && consent->isPersonalisationEnabled) {
        if (AdMob_Manager* ads = AdMob_Manager::instance) ads->SetPersonalisationGranted(true);
    }
    if (consent) consent->HideAdPersonalisationScreen();
    if (GameManager* gm = GameManager::Instance) gm->ContinuePastAdPersonalisation();
}

}  // namespace

std::string ButtonHandler::LockedVehicleText(float MilesNeeded) {
    char miles[48];
    std::snprintf(miles, sizeof miles, "%.2f", static_cast<double>(MilesNeeded));
    return std::string("Sorry but you need to drive ") + miles +
           " more miles with any other car to use this vehicle!";
}

std::string ButtonHandler::AboutBody() {
    return "Created by [FFFF00]Zelkin Games[-]\n\nMusic - [FFFF00]the DriveGame synthesiser[-]\n"
           "Icons - [FFFF00]the DriveGame icon painter[-]";
}

// Takes the action by reference so that the siren steps can rewrite the caller's value. A handled
// case returns true itself; whatever leaves the switch reaches the log line and false. A new
// button type therefore needs a case that returns, or its taps do nothing but log.
bool ButtonHandler::Perform(ButtonType& action) {
    GameManager* gm = GameManager::Instance;
    switch (action) {
        case Type::GoMainMenu:
            if (gm) gm->CleanupLevel();
            if (CameraManager* camera = CameraManager::Instance)
                camera->SetCameraMode(CameraManager::CameraMode::Menu);
            Show(Screen::Menu);
            RefreshBanners();
            return true;
        case Type::MoreGames:
            if (gm) gm->OpenMoreGamesLink();
            return true;
        case Type::NextCameraAngle:
            if (CameraManager* camera = CameraManager::Instance) camera->NextCameraAngle();
            return true;
        case Type::ResetVehiclePosition:
            break;
        case Type::PauseGame:
            Show(Screen::Pause);
            SetPaused(true);
            return true;
        case Type::UnPauseGame:
            Show(Screen::Ingame);
            Calibrate();
            SetPaused(false);
            RefreshBanners();
            return true;
        case Type::PopupMessageYesButton:
            if (MessagePopupManager* popup = MessagePopupManager::Instance) popup->OnYesClick();
            return true;
        case Type::PopupMessageNoButton:
            if (MessagePopupManager* popup = MessagePopupManager::Instance) popup->OnNoClick();
            return true;
        case Type::FlipVehicle:
            if (VehicleManager* roster = VehicleManager::Instance) {
                roster->FlipVehicle();
                roster->RepairVehicle();
            }
            return true;
        case Type::BackscreenQuit:
            Application::Quit();
            return true;
        case Type::BackscreenResume:
            if (gm) gm->SetBackscreenState(false);
            return true;
        case Type::BackscreenRate:
            if (gm) gm->OpenRateLink();
            return true;
        case Type::ToggleSirenStinger:
            SirenStep(action, SirenTypes::Stinger, Type::ToggleSirenWail);
            return true;
        case Type::ToggleSirenWail:
            SirenStep(action, SirenTypes::Wail, Type::ToggleSirenYelp);
            return true;
        case Type::ToggleSirenYelp:
            SirenStep(action, SirenTypes::Yelp, Type::ToggleSirenOff);
            return true;
        case Type::ToggleSirenOff:
            SirenOff(action);
            return true;
        case Type::SelectJoystickControls:
            ControlChoice(ControlMethods::Joystick);
            return true;
        case Type::SelectTiltControls:
            ControlChoice(ControlMethods::Tilt);
            return true;
        case Type::ChangeControls:
            ChangeControls();
            return true;
        case Type::StartGameMap1:
            MapStart(0);
            return true;
        case Type::StartGameMap2:
            MapStart(1);
            return true;
        case Type::GoLevelSelect:
            RefreshBanners();
            Show(Screen::LevelSelect);
            return true;
        case Type::SelectBike1:
        case Type::SelectBike2:
        case Type::SelectBike3:
        case Type::SelectBike4:
            // The distance from SelectBike1 is the vehicle id: SelectBike3 is 24, and 24 - 22
            // gives id 2. The four values must stay consecutive and in id order.
            VehicleTile(static_cast<int>(action) - static_cast<int>(Type::SelectBike1));
            return true;
        case Type::ShowBikeSelect:
            // Passing false asks for the other screens to stay open beneath the selection. The
            // game is paused meanwhile, and picking a usable vehicle resumes it in VehicleTile.
            Show(Screen::BikeSelect, false);
            SetPaused(true);
            return true;
        case Type::DoRefuel:
            if (RefuelingButton* refuel = RefuelingButton::Instance) refuel->RefuelButtonClick();
            return true;
        case Type::ShowAboutDialog:
            Popup("About", AboutBody());
            return true;
        case Type::ToggleHandedMode:
            if (gm) gm->ToggleHandedMode();
            return true;
        case Type::AdPersonalisationContinuePersonalised:
            ContinuePersonalised();
            return true;
        case Type::AdPersonalisationTogglePersonalisation:
            if (PersonalisationManager* consent = PersonalisationManager::instance)
                consent->OnPreferenceToggled();
            return true;
        case Type::AdPersonalisationTogglePreferences:
            if (PersonalisationManager* consent = PersonalisationManager::instance)
                consent->OnManagePreferencesClicked();
            return true;
    }
    // ResetVehiclePosition ends here too, as does a number outside the enum.
    Debug::Log("Unknown button action!");
    return false;
}

void ButtonHandler::CallEvent() {
    // Perform must stand first: with the operands swapped, a control without haptic feedback would
    // do nothing at all. It gets the member itself, so a siren step is still in place at the next
    // tap.
    if (Perform(ButtonActionType) && DoHapticFeedback) JarLoader::DoHapticFeedback(1);
}

void ButtonHandler::Press(ButtonType action) {
    // Perform changes the local copy here, so a siren step is not carried over: the caller names
    // each one in turn, Stinger and then Wail. With no control involved, there is no
    // DoHapticFeedback to consult.
    if (Perform(action)) JarLoader::DoHapticFeedback(1);
}

void ButtonHandler::OnClick() {
    if (ButtonEventType == EventType::OnClick) CallEvent();
}

void ButtonHandler::OnPress(bool isDown) {
    // Recorded whatever the event type, since Update needs it for OnUpdateWhilePressed. A release
    // clears it and fires nothing.
    IsPressDown = isDown;
    if (isDown && ButtonEventType == EventType::OnPress) CallEvent();
}

void ButtonHandler::OnDoubleClick() {
    if (ButtonEventType == EventType::OnDoubleClick) CallEvent();
}

void ButtonHandler::Update() {
    // Fires again at each Update while the control is held, and each time with its pulse if
    // DoHapticFeedback is set.
    if (ButtonEventType == EventType::OnUpdateWhilePressed && IsPressDown) CallEvent();
}

void ButtonHandler::OnDisable() {
    // A control disabled while held may not hear of the release; without this reset,
    // OnUpdateWhilePressed could go on firing once it is enabled again.
    IsPressDown = false;
}

void ButtonHandler::OnControllerSelect() {
    if (!enabled()) return;
    CallEvent();
}

}  // namespace game
