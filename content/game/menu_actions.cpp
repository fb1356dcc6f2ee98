#include "content/game/menu_actions.hpp"

#include "engine/core/game_object.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/render/camera.hpp"
#include "game/camera/vehicle_highlight.hpp"
#include "game/core/game_manager.hpp"
#include "game/platform/jar_loader.hpp"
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
    Press(method == game::ControlMethods::Tilt ? Type::SelectTiltControls : Type::SelectJoystickControls);
}

void ShowBikeSelect() {
    Press(Type::ShowBikeSelect);
}

void SelectVehicle(int vehicleId) {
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
    if (game::GameManager* gm = game::GameManager::Instance) gm->ContinuePastAdPersonalisation();
}

void ToggleVehicleHighlight() {
    engine::Camera* camera = engine::Camera::main();
    if (auto* highlight = camera ? camera->gameObject()->GetComponent<game::VehicleHighlight>() : nullptr)
        highlight->Toggle();
    game::JarLoader::DoHapticFeedback(1);
}

std::string VehicleHighlightCaption() {
    const bool on = engine::PlayerPrefs::GetInt(game::VehicleHighlight::PreferenceKey, 0) != 0;
    return on ? "Highlight vehicle: On" : "Highlight vehicle: Off";
}

}  // namespace content::MenuActions
