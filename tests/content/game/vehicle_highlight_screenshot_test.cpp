// "Highlight vehicle" in the running game, drawn by OpenGL and read back:
// with the option on, the player's motorbike keeps its colours while the
// world around it turns grey. Skipped without a display or OpenGL.
#include <algorithm>

#include "content/game/menu_actions.hpp"
#include "engine/render/camera.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/camera/vehicle_highlight.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "game_window_fixture.hpp"
#include "support/enter_map.hpp"

namespace {

using namespace engine;
using namespace game;
using Screen = ScreenManager::ScreenType;

class VehicleHighlightScreenshotTest : public testing_support::GameWindowFixture {
protected:
    VehicleHighlightScreenshotTest() : GameWindowFixture("highlight") {}

    static int Saturation(Color32 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
    // Pixels of the bike's red paint in the picture's middle, where the chase angle shows it.
    static int RedPixels(const DecodedImage& img) {
        int n = 0;
        for (int y = img.height / 2; y < img.height * 9 / 10; ++y)
            for (int x = img.width / 3; x < img.width * 2 / 3; ++x) {
                const Color32 c = img.pixels[static_cast<std::size_t>(y) * img.width + x];
                if (c.r > 120 && c.r > c.g + 80) ++n;
            }
        return n;
    }
    // The most coloured pixel of the band of world above the road, between the buttons.
    static int WorldSaturation(const DecodedImage& img) {
        int most = 0;
        for (int y = img.height / 5; y < img.height / 3; ++y)
            for (int x = img.width * 3 / 10; x < img.width * 7 / 10; ++x)
                most = std::max(most, Saturation(img.pixels[static_cast<std::size_t>(y) * img.width + x]));
        return most;
    }
};

TEST_F(VehicleHighlightScreenshotTest, ThePlayersBikeStaysInColourOnAGreyWorld) {
    game = content::GameScene::Build();
    loop->SetScene(game.World.get());
    RunFrames(2);
    // Nothing to look at until the level is in: enter it without drawing.
    loop->RemoveModule(renderer.get());
    testing_support::EnterMap(game, 0, 300, [&](int n) { RunFrames(n); });
    loop->AddModule(renderer.get());
    ASSERT_TRUE(game.Screens->IsIngame());
    if (game.Popups->IsOpen()) game.Popups->OnYesClick();  // the keyboard help of the first start
    RunFrames(30);
    const DecodedImage plain = Shoot("off");

    auto* highlight = game.Camera->MainCamera->gameObject()->GetComponent<VehicleHighlight>();
    ASSERT_NE(highlight, nullptr);
    highlight->SetOn(true);
    const DecodedImage marked = Shoot("on");
    EXPECT_GT(WorldSaturation(plain), 40) << "the world has its colours without the option";
    EXPECT_LT(WorldSaturation(marked), 12) << "with it the world is grey";
    const int red = RedPixels(plain);
    EXPECT_GT(red, 300) << "the red bike is in the picture";
    EXPECT_GT(RedPixels(marked), red * 8 / 10) << "and keeps its colour";

    highlight->SetOn(false);
    EXPECT_GT(WorldSaturation(Shoot("off_again")), 40);
}

}  // namespace
