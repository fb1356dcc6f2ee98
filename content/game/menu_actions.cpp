/*
 * Maps each call to one ButtonType and passes it through Press to game::ButtonHandler, keeping no
 * state of its own; only the consent step goes straight to the game manager.
 */
#include "content/game/menu_actions.hpp"

#include "game/core/game_manager.hpp"
#include "game/ui/button_handler.hpp"

namespace content::MenuActions {

using Type = game::ButtonHandler::ButtonType;

namespace {

void Press(Type action) {
    game::ButtonHandler::Press(action);
}

}  // namespace

void GoMainMenu() {
    Press(Type::GoMainMenu);
}

void GoLevelSelect() {
    Press(Type::GoLevelSelect);
}

void StartGameMap(int mapId) {
    // Only id 0 gives StartGameMap1; every other id gives StartGameMap2.
    Press(mapId == 0 ? Type::StartGameMap1 : Type::StartGameMap2);
}

void PauseGame() {
    Press(Type::PauseGame);
}

void UnPauseGame() {
    Press(Type::UnPauseGame);
}

void ChangeControls() {
    Press(Type::ChangeControls);
}

void SelectControls(game::ControlMethods method) {
    // Any method other than Tilt selects the joystick.
    Press(method == game::ControlMethods::Tilt ? Type::SelectTiltControls : Type::SelectJoystickControls);
}

void ShowBikeSelect() {
    Press(Type::ShowBikeSelect);
}

void SelectVehicle(int vehicleId) {
    // vehicleId counts from 0, which gives SelectBike1 itself; 2 gives the value two past it. The
    // bike actions must therefore stay consecutive in ButtonType, in vehicle id order.
    Press(static_cast<Type>(static_cast<int>(Type::SelectBike1) + vehicleId));
}

void BackscreenResume() {
    Press(Type::BackscreenResume);
}

void BackscreenRate() {
    Press(Type::BackscreenRate);
}

void BackscreenQuit() {
    Press(Type::BackscreenQuit);
}

void DoRefuel() {
    Press(Type::DoRefuel);
}

void MoreGames() {
    Press(Type::MoreGames);
}

void ShowAboutDialog() {
    Press(Type::ShowAboutDialog);
}

void ToggleHandedMode() {
    Press(Type::ToggleHandedMode);
}

void ContinuePastAdPersonalisation() {
    // Without a game manager instance the call does nothing.
    if (game::GameManager* gm = game::GameManager::Instance) gm->ContinuePastAdPersonalisation();
}

}  // namespace content::MenuActions
