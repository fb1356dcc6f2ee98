#pragma once
// Starts a map from the menu as a player would, answering the control choice
// with the on-screen buttons, and runs frames until the in-game screen shows
// or `maxFrames` have run.
#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "game/core/screen_manager.hpp"

namespace testing_support {

template <typename RunFrames>
void EnterMap(const content::GameScene& scene, int map, int maxFrames, RunFrames runFrames) {
    content::MenuActions::StartGameMap(map);
    for (int i = 0; i < maxFrames && !scene.Screens->IsIngame(); ++i) {
        if (scene.Screens->IsScreenActive(game::ScreenManager::ScreenType::ControlSelect))
            content::MenuActions::SelectControls(game::ControlMethods::Joystick);
        runFrames(1);
    }
}

}  // namespace testing_support
