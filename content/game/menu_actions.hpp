#pragma once
// What the game's menu and overlay controls do, one function per control,
// calling the managers through their instances (a missing manager skips its
// step). The interface builders bind these to their buttons.
#include <string>

#include "game/core/control_methods.hpp"

namespace content::MenuActions {

void GoMainMenu();
void GoLevelSelect();
void StartGameMap(int mapId);
void PauseGame();
void UnPauseGame();
void ChangeControls();
void SelectControls(game::ControlMethods method);
void ShowBikeSelect();
void CloseBikeSelect();
void BackscreenResume();
void BackscreenRate();
void BackscreenQuit();
void DoRefuel();
void MoreGames();
void ShowAboutDialog();
void ToggleHandedMode();
// The "highlight vehicle" graphics option on the main camera.
void ToggleVehicleHighlight();
std::string VehicleHighlightCaption();
void ContinuePastAdPersonalisation();
void PopupYes();
void PopupNo();

// The About popup's body: three credit lines, the names in yellow.
const char* AboutBody();

}  // namespace content::MenuActions
