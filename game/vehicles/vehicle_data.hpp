#pragma once
// One entry of the player's vehicle roster; its index is the vehicle id.
#include <string>

#include "engine/core/object.hpp"

namespace engine {
class AudioSource;
class GameObject;
class Rigidbody;
class Transform;
class UILabel;
}  // namespace engine

namespace game {

class VehicleHandler;
class BikeControl;
class SirenHandler;

// Reached as VehicleManager::SirenTypes; shown by name on the siren label.
enum class SirenTypes : int { None = 0, Stinger = 1, Wail = 2, Yelp = 3 };

struct VehicleData {
    std::string BikeName;
    engine::Ref<engine::GameObject> Container;
    engine::Ref<VehicleHandler> CarScript;  // a car entry
    engine::Ref<BikeControl> BikeScript;    // a motorbike entry
    engine::Ref<SirenHandler> Siren;
    engine::Ref<engine::Rigidbody> SelfBody;
    engine::Ref<engine::Transform> Camera3rdPersonTransform;
    engine::Ref<engine::Transform> Camera1stPersonTransform;
    float MilageNeededToUse = 0.0f;
    SirenTypes ActiveSirenType = SirenTypes::None;
    bool IsUnlocked = false;
    // Siren sounds of an entry that is neither a motorbike nor a car with its
    // own car audio (the scripted traffic marker); a motorbike's come from its sound set.
    engine::Ref<engine::AudioSource> StingerSiren, WailSiren, YelpSiren;
};

// A tile of the vehicle-select screen; its position in the screen's list is the vehicle id.
struct BikeSelection {
    engine::Ref<engine::UILabel> BottomLabel;
    engine::Ref<engine::GameObject> DarkOverlay;
    engine::Ref<engine::GameObject> LockOverlay;
};

}  // namespace game
