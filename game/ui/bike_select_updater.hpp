#pragma once
// The vehicle-select screen's texts: the distance header and, per tile,
// whether the vehicle can be used or how many miles it still needs. Written
// each time the screen is shown, which also stops the flashing of the
// in-game vehicle-select button.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/vehicles/vehicle_data.hpp"

namespace engine {
class UILabel;
}

namespace game {

class BikeSelectUpdater : public engine::Component {
public:
    engine::Ref<engine::UILabel> MilesDrivenLabel;
    // Tile i is vehicle id i.
    std::vector<BikeSelection> BikeOptions;

    void OnEnable() override;
    void UpdateScreen();

    // The header: both totals with two decimals.
    static std::string HeaderText(float TotalMiles, float SessionMiles);
    static std::string LockedTileText(float MilesNeeded);
};

}  // namespace game
