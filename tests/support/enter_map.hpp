#pragma once
// Starts a map from the menu as a player would, answering the control choice
// with the on-screen buttons, and runs frames until the in-game screen shows
// or `maxFrames` have run.
#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/message_popup_manager.hpp"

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

// Builds the game's scene into `loop`, shows its menu, enters `map` and closes
// the keyboard help the first start opens. True when the in-game screen shows.
template <typename Loop, typename RunFrames>
bool StartMapInGame(content::GameScene& scene, Loop& loop, int map, RunFrames runFrames) {
    scene = content::GameScene::Build();
    loop.SetScene(scene.World.get());
    runFrames(2);
    EnterMap(scene, map, 300, runFrames);
    if (!scene.Screens->IsIngame()) return false;
    if (scene.Popups->IsOpen()) scene.Popups->OnYesClick();
    return true;
}

}  // namespace testing_support
