// The in-game touch controls as the player sees them, drawn by OpenGL and
// read back: in each layout (joystick or tilt, right- or left-handed) the
// GAS button is drawn green where its handler takes touches, on the side of
// the throttle hand. Skipped without a display or OpenGL. With
// DRIVE_SCREENSHOT_DIR set the pictures are kept there for a look.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/game/game_scene.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/platform/screen.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/png_codec.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/ui_root.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/vehicle_accel_button_handler.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game_window_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using Screen = ScreenManager::ScreenType;

class TouchControlsScreenshotTest : public testing_support::GameWindowFixture {
protected:
    TouchControlsScreenshotTest() : GameWindowFixture("touch_controls") {}
    // The screen pixel (y down) under the active GAS button's centre.
    Color32 UnderGas(const DecodedImage& img, float& xFraction) {
        for (auto* b :
             game.Interface.Root->gameObject()->GetComponentsInChildren<VehicleAccelButtonHandler>(true)) {
            if (b->ButtonType != VehicleAccelButtonHandler::Type::Accelerator ||
                !b->gameObject()->activeInHierarchy())
                continue;
            Vector3 ui = game.Interface.Root->WorldToUI(b->transform()->position());
            Vector2 px = game.Interface.Root->UIToScreen({ui.x, ui.y});
            xFraction = px.x / static_cast<float>(engine::Screen::width);
            int x = static_cast<int>(xFraction * static_cast<float>(img.width));
            int y = img.height - 1 -
                    static_cast<int>(px.y / static_cast<float>(engine::Screen::height) * img.height);
            return img.pixels[static_cast<std::size_t>(y) * img.width + x];
        }
        ADD_FAILURE() << "no active GAS button";
        return {};
    }
};

TEST_F(TouchControlsScreenshotTest, EveryLayoutDrawsItsGasButtonUnderTheThrottleHand) {
    game = content::GameScene::Build();
    loop->SetScene(game.World.get());
    RunFrames(2);
    game.Popups->CleanupStoredFunctions();  // the keyboard help of start-up
    game.Screens->SetScreen(Screen::Ingame, true);
    struct Case {
        ControlMethods method;
        bool rightHanded;
        const char* name;
    };
    for (Case c :
         {Case{ControlMethods::Joystick, true, "joystick_right"},
          Case{ControlMethods::Joystick, false, "joystick_left"},
          Case{ControlMethods::Tilt, true, "tilt_right"}, Case{ControlMethods::Tilt, false, "tilt_left"}}) {
        game.Game->SetControlMethod(c.method);
        game.Game->SetHandedMode(c.rightHanded, false);
        game.Screens->SetScreen(Screen::Ingame, true);
        const DecodedImage img = Shoot(c.name);
        ASSERT_GT(img.width, 0);
        float x = 0.0f;
        Color32 gas = UnderGas(img, x);
        EXPECT_TRUE(gas.g > gas.r + 30 && gas.g > gas.b + 30) << c.name;
        EXPECT_EQ(x > 0.5f, c.rightHanded) << c.name;
    }
}

}  // namespace
