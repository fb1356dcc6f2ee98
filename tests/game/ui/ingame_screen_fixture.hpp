#pragma once
// A scene with the screen stack's panels, where the in-game screen can be
// shown or covered by the pause screen.
#include <string>

#include "game/core/screen_manager.hpp"
#include "support/scene_fixture.hpp"

namespace testing_support {

class IngameScreenFixture : public SceneFixture {
protected:
    using Screen = game::ScreenManager::ScreenType;

    void SetUp() override {
        SceneFixture::SetUp();
        screens = scene->CreateGameObject("Screens")->AddComponent<game::ScreenManager>();
        for (int i = 0; i < game::ScreenManager::ScreenCount; ++i) {
            engine::GameObject* panel = scene->CreateGameObject("Screen " + std::to_string(i));
            panel->SetActive(false);
            screens->ScreenObj.push_back(panel);
        }
    }
    // The pause screen replaces the in-game one, as the game manager does.
    void SetPaused(bool paused) {
        Panel(Screen::Ingame)->SetActive(!paused);
        Panel(Screen::Pause)->SetActive(paused);
    }
    engine::GameObject* Panel(Screen s) { return screens->ScreenObj[static_cast<std::size_t>(s)].get(); }

    game::ScreenManager* screens = nullptr;
};

}  // namespace testing_support
