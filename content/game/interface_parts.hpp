#pragma once
// The builders of the game interface's parts, shared by the files of
// GameInterface::Build.
#include "content/game/game_interface.hpp"
#include "content/game/ui_kit.hpp"

namespace content::InterfaceParts {

// Loading, menu, map choice, consent.
void BuildMenus(UIKit& kit, GameInterface& ui);
// Pause, back-screen, control choice (both), vehicle choice.
void BuildOverlays(UIKit& kit, GameInterface& ui, const std::vector<VehicleTile>& vehicles);
// The heads-up display of the in-game screen.
void BuildHud(UIKit& kit, GameInterface& ui);
void BuildOutOfFuel(UIKit& kit, GameInterface& ui);
void BuildPopup(UIKit& kit, GameInterface& ui);
// The settings screen, opened over the menu or the pause screen.
void BuildSettings(UIKit& kit, GameInterface& ui);
// A button that opens the settings screen over the screen it is on.
engine::UISprite* SettingsButton(UIKit& kit, engine::Transform* parent, engine::Vector2 pos, int w, int h);

}  // namespace content::InterfaceParts
