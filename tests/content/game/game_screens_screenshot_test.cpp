// Every screen of the game drawn by OpenGL and read back: each looks
// different from the others and from an empty view, and the buttons sit
// where a player taps them. Skipped without a display or OpenGL. With
// DRIVE_SCREENSHOT_DIR set the pictures are kept there for a look.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/platform/screen.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/png_codec.hpp"
#include "engine/render/renderer.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/ingame_message_manager.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game_window_fixture.hpp"
#include "support/enter_map.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;
using Screen = ScreenManager::ScreenType;

class GameScreensScreenshotTest : public testing_support::GameWindowFixture {
protected:
    GameScreensScreenshotTest() : GameWindowFixture("game_screen") {}
    // The pixel at UI units from the centre of the 720-unit-high screen.
    static Color32 At(const DecodedImage& img, float ux, float uy) {
        const float scale = static_cast<float>(img.height) / 720.0f;
        const int x = static_cast<int>(img.width / 2 + ux * scale);
        const int y = static_cast<int>(img.height / 2 - uy * scale);
        return img.pixels[static_cast<std::size_t>(y) * img.width + x];
    }
    static bool Greenish(Color32 c) { return c.g > c.r + 40 && c.g > c.b + 30; }
    // The controller highlight (the keyboard counts as a controller): a dark orange.
    static bool Highlighted(Color32 c) { return c.r > c.g + 20 && c.g > c.b + 10 && c.r < 200; }
};

TEST_F(GameScreensScreenshotTest, EveryScreenDrawsItsOwnLayout) {
    game = content::GameScene::Build();
    loop->SetScene(game.World.get());
    RunFrames(2);
    game.Popups->CleanupStoredFunctions();  // the keyboard help the keyboard device opens at start-up
    // A coarse grid of pixels, quantised so that only layouts count.
    std::map<std::string, int> seen;
    auto fingerprint = [](const DecodedImage& img) {
        std::string samples;
        for (int gy = -300; gy <= 300; gy += 50)
            for (int gx = -600; gx <= 600; gx += 50) {
                const Color32 c = At(img, static_cast<float>(gx), static_cast<float>(gy));
                samples +=
                    {static_cast<char>(c.r / 32), static_cast<char>(c.g / 32), static_cast<char>(c.b / 32)};
            }
        return samples;
    };
    for (int i = 0; i < ScreenManager::ScreenCount; ++i) {
        const auto type = static_cast<Screen>(i);
        game.Screens->SetScreen(type, true);
        const DecodedImage img = Shoot(std::to_string(i));
        ASSERT_GT(img.width, 0);
        EXPECT_EQ(seen.count(fingerprint(img)), 0u)
            << "screen " << i << " looks like screen " << seen[fingerprint(img)];
        seen[fingerprint(img)] = i;
    }
    // Where the buttons are (beside their captions): the menu's Play and the consent screen's
    // Continue, each the first control and so highlighted, and the map choice's second Drive.
    game.Screens->SetScreen(Screen::Menu, true);
    EXPECT_TRUE(Highlighted(At(Shoot("menu"), 10, 50)));
    game.Screens->SetScreen(Screen::AdPersonalisation, true);
    EXPECT_TRUE(Highlighted(At(Shoot("consent"), 330, -165)));
    game.Screens->SetScreen(Screen::LevelSelect, true);
    EXPECT_TRUE(Greenish(At(Shoot("levels"), 225 + 135, -60)));

    // The popup over the menu.
    game.Screens->SetScreen(Screen::Menu, true);
    game.Popups->ShowMessage("About", "Created by [FFFF00]Zelkin Games[-]");
    const DecodedImage popup = Shoot("popup");
    EXPECT_TRUE(Highlighted(At(popup, 110, -125)));
    EXPECT_EQ(seen.count(fingerprint(popup)), 0u);
}

}  // namespace

namespace {

TEST_F(GameScreensScreenshotTest, InGameTheFuelBarSitsTopLeftOverTheChaseView) {
    ASSERT_TRUE(testing_support::StartMapInGame(game, *loop, 0, [&](int n) { RunFrames(n); }));
    RunFrames(60);
    game::IngameMessageManager::Instance->ShowMessage("Chase Cam", 5.0f, 0.2f, true);
    RunFrames(30);
    const DecodedImage img = Shoot("ingame");
    // The bar runs from 84 to 404 units in from the left edge, 32 to 72 down.
    const float left = -360.0f * img.width / img.height;
    const Color32 fuel = At(img, left + 240.0f, 360.0f - 52.0f);
    EXPECT_GT(fuel.r, 180);
    EXPECT_LT(fuel.b, 80);
    // The message strip, centred, 268 to 328 down, 520 wide: its dark panel beside the text.
    const Color32 strip = At(img, -235.0f, 360.0f - 298.0f);
    EXPECT_LT(strip.r, 40);
    EXPECT_LT(strip.b, 50);
}

}  // namespace
