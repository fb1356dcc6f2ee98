/*
 * Writes the total and session distances each time the component is enabled, to the label that
 * Awake found on the same object; without a label or vehicle manager, nothing is written.
 */
#include "game/ui/display_miles_driven.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/ui/label_text.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace game {

using namespace engine;

void DisplayMilesDriven::Awake() {
    SelfUILabel = gameObject()->GetComponent<UILabel>();
}

void DisplayMilesDriven::OnEnable() {
    VehicleManager* roster = VehicleManager::Instance;
    if (!SelfUILabel || !roster) return;
    SelfUILabel->SetText(MilesDrivenText(roster->TotalDriveDistance, roster->TotalDriveDistanceSession));
}

}  // namespace game
