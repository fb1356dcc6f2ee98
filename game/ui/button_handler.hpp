#pragma once
// The action of one tappable control. Every control of the menus, overlays
// and in-game display carries one: it names its action and the touch event
// that fires it, performs the action through the managers and gives a short
// haptic pulse. The controller navigation fires the same actions through
// OnControllerSelect. All of the game's menu logic is in this one table.
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/ui_event_handler.hpp"

namespace game {

class ButtonHandler : public engine::Component, public engine::UIEventHandler {
public:
    enum class EventType : std::int32_t {
        OnClick = 0,
        OnPress = 1,
        // Never fired by a touch: such controls act only through OnControllerSelect.
        OnRelease = 2,
        OnDoubleClick = 3,
        OnUpdateWhilePressed = 4,
    };

    enum class ButtonType : std::int32_t {
        GoMainMenu = 0,
        MoreGames = 1,
        NextCameraAngle = 2,
        ResetVehiclePosition = 3,  // has no action
        PauseGame = 4,
        UnPauseGame = 5,
        PopupMessageYesButton = 6,
        PopupMessageNoButton = 7,
        FlipVehicle = 8,
        BackscreenQuit = 9,
        BackscreenResume = 10,
        BackscreenRate = 11,
        ToggleSirenStinger = 12,
        ToggleSirenWail = 13,
        ToggleSirenYelp = 14,
        ToggleSirenOff = 15,
        SelectJoystickControls = 16,
        SelectTiltControls = 17,
        ChangeControls = 18,
        StartGameMap1 = 19,
        StartGameMap2 = 20,
        GoLevelSelect = 21,
        SelectBike1 = 22,
        SelectBike2 = 23,
        SelectBike3 = 24,
        SelectBike4 = 25,
        ShowBikeSelect = 26,
        DoRefuel = 27,
        ShowAboutDialog = 28,
        ToggleHandedMode = 29,
        AdPersonalisationContinuePersonalised = 30,
        AdPersonalisationTogglePersonalisation = 31,
        AdPersonalisationTogglePreferences = 32,
    };

    EventType ButtonEventType = EventType::OnClick;
    // The siren toggles move it on to the next siren.
    ButtonType ButtonActionType = ButtonType::GoMainMenu;
    bool DoHapticFeedback = true;
    bool IsPressDown = false;

    void OnClick() override;
    void OnPress(bool isDown) override;
    void OnDoubleClick() override;
    void Update() override;
    void OnDisable() override;

    // The controller's confirm picked this control: acts whatever the event
    // type (a disabled handler, like a disabled button, does nothing).
    void OnControllerSelect();
    // Performs the action, then the pulse; an unknown action logs and gives none.
    void CallEvent();

    // One action as a tap on a control that carries it would perform it,
    // pulse included, for code that drives the menus (the autopilot, tests).
    static void Press(ButtonType action);

    // "Sorry but you need to drive 2.50 more miles ..." for a locked vehicle.
    static std::string LockedVehicleText(float MilesNeeded);
    // The About popup's body: three credit lines, the names in yellow.
    static std::string AboutBody();

private:
    // Runs `action` (which the siren steps may change); false for an unknown one.
    static bool Perform(ButtonType& action);
};

}  // namespace game
