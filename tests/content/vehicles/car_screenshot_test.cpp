// The two cars in a real window behind the chase camera: the blue hatchback
// stands where the camera looks, and the police car's light bar lamps light
// blue and red while its siren is on. Skipped without a display or OpenGL.
#include <gtest/gtest.h>

#include <algorithm>

#include "../game/game_window_fixture.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/audio/siren_handler.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/ingame_label_manager.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "support/enter_map.hpp"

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
        testing_support::EnterMap(game, 0, 300, [&](int n) { RunFrames(n); });
        ASSERT_TRUE(game.Screens->IsIngame());
        if (game.Popups->IsOpen()) game.Popups->OnYesClick();
        RunFrames(90);
    }
    // Pixels within `radius` of where `world` shows on the picture that pass `test`.
    template <typename Test>
    int CountAround(const DecodedImage& img, Vector3 world, int radius, Test test) {
        const Vector3 v = game.Camera->MainCamera->WorldToViewportPoint(world);
        const int cx = static_cast<int>(v.x * static_cast<float>(img.width));
        const int cy = static_cast<int>((1.0f - v.y) * static_cast<float>(img.height));
        int n = 0;
        for (int y = std::max(0, cy - radius); y < std::min(img.height, cy + radius); ++y)
            for (int x = std::max(0, cx - radius); x < std::min(img.width, cx + radius); ++x)
                n += test(img.pixels[static_cast<std::size_t>(y) * img.width + x]) ? 1 : 0;
        return n;
    }
};

TEST_F(CarScreenshotTest, TheHatchbackStandsInTheChaseViewAndThePoliceCarsLampsFlash) {
    DriveCar(2);
    const DecodedImage img = Shoot("hatchback");
    ASSERT_GT(img.width, 0);
    const Vector3 roof =
        game.Roster->GetActiveVehicle()->Container->transform()->TransformPoint({0, 0.6f, -0.4f});
    const int blue = CountAround(img, roof, 12, [](Color32 c) { return c.b > c.r + 50 && c.b > c.g + 20; });
    EXPECT_GT(blue, 24 * 24 / 2) << "the blue paint where the car stands";

    // Switched in place to the police car: each lamp of the light bar lights in its colour
    // only with the siren on.
    game.Roster->OnVehicleChanged(3);
    RunFrames(30);
    game::VehicleData* police = game.Roster->GetActiveVehicle();
    ASSERT_TRUE(police && police->Siren);
    const auto lampBlue = [](Color32 c) { return c.b > 200 && c.r < 90 && c.g < 150; };
    const auto lampRed = [](Color32 c) { return c.r > 200 && c.g < 90 && c.b < 90; };
    const auto lit = [&](const DecodedImage& shot, int lamp) {
        const Vector3 at =
            police->Siren->SirenLights[static_cast<std::size_t>(lamp)]->transform()->position();
        return lamp < 2 ? CountAround(shot, at, 4, lampBlue) : CountAround(shot, at, 4, lampRed);
    };
    const DecodedImage dark = Shoot("police_off");
    for (int lamp = 0; lamp < 4; ++lamp) EXPECT_LT(lit(dark, lamp), 3) << "lamp " << lamp << " dark";
    game.Roster->ChangeSirenType(game::SirenTypes::Wail);
    const engine::UILabel* readout = game::IngameLabelManager::Instance->SirenLabel.get();
    EXPECT_EQ(readout->text(), "Wail") << "the in-game siren readout";
    int litBlue = 0, litRed = 0;
    for (int shot = 0; shot < 6; ++shot) {
        const DecodedImage on = Shoot("police_" + std::to_string(shot));
        litBlue = std::max({litBlue, lit(on, 0), lit(on, 1)});
        litRed = std::max({litRed, lit(on, 2), lit(on, 3)});
        RunFrames(4);
    }
    EXPECT_GT(litBlue, 6);
    EXPECT_GT(litRed, 6);
    EXPECT_EQ(readout->text(), "Wail") << "and it stays so";
}

}  // namespace
