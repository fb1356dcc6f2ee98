/*
 * Keeps the speed and siren labels in step with the vehicle manager's readings. While the in-game
 * screen shows, Update refreshes the labels not set to manual through UpdateLabel, which other
 * code can also call with a text of its own. When a reading cannot be taken, the label keeps its
 * last text.
 */
#include "game/ui/ingame_label_manager.hpp"

#include "engine/core/debug.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/label_text.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace game {

using namespace engine;

void IngameLabelManager::Awake() {
    if (!Instance) Instance = this;
}

void IngameLabelManager::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying a duplicate leaves the first
    // one in place.
    if (Instance == this) Instance = nullptr;
}

void IngameLabelManager::Update() {
    ScreenManager* screens = ScreenManager::Instance;
    if (!screens || !screens->IsIngame()) return;
    if (!SpeedLabelManualUpdate && SpeedLabel) UpdateLabel(LabelType::Speed, "");
    if (!SirenLabelManualUpdate && SirenLabel) UpdateLabel(LabelType::Siren, "");
}

std::string IngameLabelManager::SirenName(int SirenType) {
    switch (static_cast<SirenTypes>(SirenType)) {
        case SirenTypes::None:
            return "None";
        case SirenTypes::Stinger:
            return "Stinger";
        case SirenTypes::Wail:
            return "Wail";
        case SirenTypes::Yelp:
            return "Yelp";
    }
    // Reached by a number that matches no case, since the cast accepts any int.
    return std::to_string(SirenType);
}

void IngameLabelManager::UpdateLabel(LabelType Label, const std::string& ForceLabel) {
    switch (Label) {
        case LabelType::Siren: {
            // A forced text skips the roster, so it shows even with no active vehicle.
            std::string text = ForceLabel;
            if (text.empty()) {
                VehicleManager* roster = VehicleManager::Instance;
                VehicleData* active = roster ? roster->GetActiveVehicle() : nullptr;
                if (!active) return;  // the roster has logged why
                text = SirenName(static_cast<int>(active->ActiveSirenType));
            }
            if (SirenLabel) SirenLabel->SetText(text);
            break;
        }
        case LabelType::Speed: {
            // A forced speed text lasts only until the next in-game Update unless
            // SpeedLabelManualUpdate is set.
            std::string text = ForceLabel;
            if (text.empty()) {
                VehicleManager* roster = VehicleManager::Instance;
                if (!roster) return;
                text = SpeedLabelText(roster->GetSpeed());
            }
            if (SpeedLabel) SpeedLabel->SetText(text);
            Debug::Log("Speed updated!");
            break;
        }
    }
}

}  // namespace game
