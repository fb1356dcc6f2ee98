// The vehicle-select screen's texts each time it opens, and the end of the
// in-game button's flashing.
#include "game/ui/bike_select_updater.hpp"

#include <gtest/gtest.h>

#include "../core/game_fixture.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/tween_color.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_sprite.hpp"

namespace {

using namespace engine;

class BikeSelectUpdaterTest : public testing_support::GameFixture {};

TEST_F(BikeSelectUpdaterTest, TilesSayUnlockedOrTheMilesStillNeeded) {
    game::BikeSelectUpdater* updater = nullptr;
    TweenColor* flash = nullptr;
    // Runs inside BuildGame, before the objects awake, so the screen finds its labels and tiles
    // already wired. It captures locals by reference, so BuildGame has to be called from this same
    // test.
    beforeAwake = [&] {
        game::VehicleData second;
        second.BikeName = "Police";
        second.MilageNeededToUse = 5.0f;
        roster->Vehicles.push_back(second);
        GameObject* panel = screens->ScreenObj[static_cast<std::size_t>(Screen::BikeSelect)].get();
        updater = panel->AddComponent<game::BikeSelectUpdater>();
        updater->MilesDrivenLabel = scene->CreateGameObject("Header")->AddComponent<UILabel>();
        // Tiles match vehicles by index: tile 0 is the fixture's own vehicle, tile 1 the one added
        // above.
        for (int i = 0; i < 2; ++i) {
            game::BikeSelection tile;
            tile.BottomLabel = scene->CreateGameObject("Bottom")->AddComponent<UILabel>();
            tile.DarkOverlay = scene->CreateGameObject("Dark");
            tile.LockOverlay = scene->CreateGameObject("Lock");
            updater->BikeOptions.push_back(tile);
        }
        GameObject* button = scene->CreateGameObject("Vehicle Button");
        button->AddComponent<UISprite>();
        flash = button->AddComponent<TweenColor>();
        // Starts off, so the later assertion shows that the manager's call switched it on.
        flash->SetEnabled(false);
        gm->BikeSelectFlash = flash;
    };
    BuildGame();
    Step(1);
    // A third of a mile tests the rounding in both texts: the total shows as 0.33, and the
    // remainder 5 - 0.333 = 4.667 shows as 4.67. The session's 0.2 must be padded to 0.20.
    roster->TotalDriveDistance = 1.0f / 3.0f;
    roster->TotalDriveDistanceSession = 0.2f;
    gm->SetIngameBikeSelectFlashState(true);
    ASSERT_TRUE(flash->enabled());

    screens->SetScreen(Screen::BikeSelect, false);
    EXPECT_EQ(updater->MilesDrivenLabel->text(),
              "[FFEE00][b]0.33[/b][-] total miles driven\n[sup][FFBB00]0.20[-] this session[/sup]");
    const game::BikeSelection& open = updater->BikeOptions[0];
    const game::BikeSelection& locked = updater->BikeOptions[1];
    EXPECT_EQ(open.BottomLabel->text(), "Unlocked! Tap to use this car!");
    EXPECT_FALSE(open.DarkOverlay->activeSelf());
    EXPECT_FALSE(open.LockOverlay->activeSelf());
    EXPECT_EQ(locked.BottomLabel->text(), "Drive 4.67 more miles to unlock!");
    EXPECT_TRUE(locked.DarkOverlay->activeSelf());
    EXPECT_TRUE(locked.LockOverlay->activeSelf());
    // Opening the screen is the only step since the flash was seen running, so that is what ended
    // it.
    EXPECT_FALSE(flash->enabled());

    // Reopened after the miles were driven: the tile is open.
    screens->HideScreen(Screen::BikeSelect);
    // Exactly the required distance, which must already count as unlocked. The texts have to be
    // worked out again on this opening, since the tile last showed 4.67 miles to go.
    roster->TotalDriveDistance = 5.0f;
    screens->SetScreen(Screen::BikeSelect, false);
    EXPECT_EQ(locked.BottomLabel->text(), "Unlocked! Tap to use this car!");
    EXPECT_FALSE(locked.LockOverlay->activeSelf());
}

}  // namespace
