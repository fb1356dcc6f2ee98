#pragma once
// The roster of the player's vehicles. This holds the part of the roster
// that traffic uses: the singleton, the active entry, its siren state and
// the velocities of its body from the last physics step.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace game {
using engine::AudioSource;
using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::Rigidbody;
using engine::Transform;
using engine::Vector3;

class VehicleHandler;
class BikeControl;
class SirenHandler;

// Reached as VehicleManager::SirenTypes; shown by name on the siren label.
enum class SirenTypes : int { None = 0, Stinger = 1, Wail = 2, Yelp = 3 };

struct VehicleData {
    std::string BikeName;
    Ref<GameObject> Container;
    Ref<VehicleHandler> CarScript;
    Ref<BikeControl> BikeScript;
    Ref<SirenHandler> Siren;
    Ref<Rigidbody> SelfBody;
    Ref<Transform> Camera3rdPersonTransform;
    Ref<Transform> Camera1stPersonTransform;
    float MilageNeededToUse = 0.0f;
    SirenTypes ActiveSirenType = SirenTypes::None;
    bool IsUnlocked = false;
    // The entry's stinger siren sound (from its motorbike sound set or its
    // car audio); a vehicle without one has no siren.
    Ref<AudioSource> StingerSiren;
};

class VehicleManager : public Component {
public:
    using SirenTypes = game::SirenTypes;

    static inline VehicleManager* Instance = nullptr;

    std::vector<VehicleData> Vehicles;
    int ActiveVehicleId = 0;
    Vector3 LastVelocity;
    Vector3 LastAngularVelocity;

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    // Null (with a logged error) when ActiveVehicleId is not a roster index.
    VehicleData* GetActiveVehicle();
    bool HasActiveVehicleGotSiren();
    bool IsActiveVehicleSirenOn();
    // Gives the active body back the velocities of the last physics step.
    void RestoreLastPlayerVelocities();

private:
    // The active entry, or null without a log line (asked every frame by traffic).
    VehicleData* ActiveEntry();
};

}  // namespace game
