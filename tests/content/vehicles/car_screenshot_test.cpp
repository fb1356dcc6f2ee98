// The two cars in a real window behind the chase camera: the blue hatchback
// fills the middle of the view, and the police car's light bar flashes red
// and blue while its siren is on. Skipped without a display or OpenGL.
#include <gtest/gtest.h>

#include "../game/game_window_fixture.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/platform/player_prefs.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace {

using namespace engine;

class CarScreenshotTest : public testing_support::GameWindowFixture {
protected:
    CarScreenshotTest() : GameWindowFixture("car") {}
    void TearDown() override {
        GameWindowFixture::TearDown();
        PlayerPrefs::Close();
    }

    void DriveCar(int id) {
        PlayerPrefs::OpenInMemory();
        game = content::GameScene::Build();
        loop->SetScene(game.World.get());
        RunFrames(2);
        game.Roster->OnVehicleChanged(id);
        content::MenuActions::StartGameMap(0);
        for (int i = 0; i < 300 && !game.Screens->IsIngame(); ++i) {
            if (game.Screens->IsScreenActive(game::ScreenManager::ScreenType::ControlSelect))
                content::MenuActions::SelectControls(game::ControlMethods::Joystick);
            RunFrames(1);
        }
        ASSERT_TRUE(game.Screens->IsIngame());
        if (game.Popups->IsOpen()) game.Popups->OnYesClick();
        RunFrames(90);
    }
    // Pixels in the middle third of the picture that pass `test`.
    template <typename Test>
    static int CountMiddle(const DecodedImage& img, Test test) {
        int n = 0;
        for (int y = img.height / 3; y < img.height * 2 / 3; ++y)
            for (int x = img.width / 3; x < img.width * 2 / 3; ++x)
                n += test(img.pixels[static_cast<std::size_t>(y) * img.width + x]) ? 1 : 0;
        return n;
    }
};

TEST_F(CarScreenshotTest, TheHatchbackFillsTheChaseViewAndThePoliceCarFlashesRedAndBlue) {
    DriveCar(2);
    const DecodedImage img = Shoot("hatchback");
    ASSERT_GT(img.width, 0);
    const int blue = CountMiddle(img, [](Color32 c) { return c.b > c.r + 50 && c.b > c.g + 20; });
    EXPECT_GT(blue, img.width * img.height / 9 / 20) << "the blue paint covers a good part of the middle";

    // Switched in place to the police car: lamps lit only with its siren on (the tail lights
    // and the stripes are there either way).
    game.Roster->OnVehicleChanged(3);
    RunFrames(30);
    const auto red = [](Color32 c) { return c.r > 200 && c.g < 90 && c.b < 90; };
    const auto lampBlue = [](Color32 c) { return c.b > 200 && c.r < 90 && c.g < 150; };
    const DecodedImage dark = Shoot("police_off");
    const int redOff = CountMiddle(dark, red), blueOff = CountMiddle(dark, lampBlue);
    game.Roster->ChangeSirenType(game::SirenTypes::Wail);
    int redOn = 0, blueOn = 0;
    for (int shot = 0; shot < 4; ++shot) {
        const DecodedImage police = Shoot("police_" + std::to_string(shot));
        redOn = std::max(redOn, CountMiddle(police, red));
        blueOn = std::max(blueOn, CountMiddle(police, lampBlue));
        RunFrames(5);
    }
    EXPECT_GT(redOn, redOff + 20);
    EXPECT_GT(blueOn, blueOff + 20);
}

}  // namespace
