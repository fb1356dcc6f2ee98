/*
 * Fills the vehicle-select screen from the vehicle manager's current figures. OnEnable runs
 * UpdateScreen, which writes the header and then goes through the tiles, with one CanUseVehicle
 * answer deciding both a tile's text and its overlays. No figure is kept here, so miles added
 * while the screen is open show at the next UpdateScreen call.
 */
#include "game/ui/bike_select_updater.hpp"

#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/core/game_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace game {

using namespace engine;

namespace {

std::string TwoDecimals(float value) {
    // The longest finite float takes 43 characters in this form (sign, 39 digits, point, two
    // decimals), so 48 hold it with the terminator.
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

}  // namespace

std::string BikeSelectUpdater::HeaderText(float TotalMiles, float SessionMiles) {
    return "[FFEE00][b]" + TwoDecimals(TotalMiles) + "[/b][-] total miles driven\n[sup][FFBB00]" +
           TwoDecimals(SessionMiles) + "[-] this session[/sup]";
}

std::string BikeSelectUpdater::LockedTileText(float MilesNeeded) {
    return "Drive " + TwoDecimals(MilesNeeded) + " more miles to unlock!";
}

void BikeSelectUpdater::OnEnable() {
    UpdateScreen();
    if (GameManager* gm = GameManager::Instance) gm->SetIngameBikeSelectFlashState(false);
}

void BikeSelectUpdater::UpdateScreen() {
    VehicleManager* roster = VehicleManager::Instance;
    if (!roster) return;
    if (MilesDrivenLabel)
        MilesDrivenLabel->SetText(HeaderText(roster->TotalDriveDistance, roster->TotalDriveDistanceSession));
    for (std::size_t i = 0; i < BikeOptions.size(); ++i) {
        const BikeSelection& tile = BikeOptions[i];
        const int id = static_cast<int>(i);
        const bool usable = roster->CanUseVehicle(id);
        // The label and the two overlays are tested one by one, so a tile that lacks one still
        // gets the others.
        if (tile.BottomLabel)
            tile.BottomLabel->SetText(usable ? std::string("Unlocked! Tap to use this car!")
                                             : LockedTileText(roster->MilesNeededVehicle(id)));
        if (tile.DarkOverlay) tile.DarkOverlay->SetActive(!usable);
        if (tile.LockOverlay) tile.LockOverlay->SetActive(!usable);
    }
}

}  // namespace game
