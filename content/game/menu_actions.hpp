#pragma once
// Drives the menus as a tap on the matching control would, for code that
// plays the game without touching the screen (the autopilot, tests,
// benchmarks). Each call performs one button action of game::ButtonHandler,
// which is the only place the actions live.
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
void SelectVehicle(int vehicleId);
void BackscreenResume();
void BackscreenRate();
void BackscreenQuit();
void DoRefuel();
void MoreGames();
void ShowAboutDialog();
void ToggleHandedMode();
// The game manager's step past the consent screen, without deciding on consent.
void ContinuePastAdPersonalisation();

}  // namespace content::MenuActions
