#pragma once
// The single owner of the player's vehicles: the roster, the active entry,
// its speed in miles per hour, the distance driven (lifetime, saved under
// "DriveDistance", and since launch), unlocks by lifetime miles, the
// in-game speed and distance labels, the vehicle switch in place and the
// siren sounds.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector3.hpp"
#include "game/vehicles/vehicle_data.hpp"

namespace engine {
class AudioSource;
class UILabel;
}  // namespace engine

namespace game {

class VehicleManager : public engine::Component {
public:
    using SirenTypes = game::SirenTypes;

    static constexpr const char* DriveDistanceKey = "DriveDistance";
    static inline VehicleManager* Instance = nullptr;

    std::vector<VehicleData> Vehicles;
    int ActiveVehicleId = 0;
    float TotalDriveDistance = 0.0f;         // miles
    float TotalDriveDistanceSession = 0.0f;  // miles since launch, never saved
    engine::Ref<engine::UILabel> IngameSpeedometerLabel;
    engine::Ref<engine::UILabel> IngameTotalDriveDistanceLabel;
    int LastSpeed = -1;
    std::string LastDriveDistance;
    engine::Vector3 LastVelocity;
    engine::Vector3 LastAngularVelocity;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Null (with a logged error) when ActiveVehicleId is not a roster index.
    VehicleData* GetActiveVehicle();
    float GetSpeed();
    bool CanUseVehicle(int VehicleId);
    float MilesNeededVehicle(int VehicleId);
    void OnVehicleChanged(int NewVehicleId);
    void LoadSavedVehicleSelection();
    void SaveDriveDistance();
    void UpdateSpeedLabel(int Speed);
    void UpdateDriveDistanceLabel(const std::string& Distance);
    void NextSiren();
    void ChangeSirenType(SirenTypes Type);
    bool HasActiveVehicleGotSiren();
    bool IsActiveVehicleSirenOn();
    void FlipVehicle();
    void RepairVehicle();
    // Gives the active body back the velocities of the last physics step.
    void RestoreLastPlayerVelocities();

    // The entry's stinger, wail and yelp sounds (a motorbike's from its sound set).
    static engine::AudioSource* SirenSound(const VehicleData& entry, SirenTypes type);
    // "0.00" style text of a distance, as the distance label shows it.
    static std::string FormatDistance(float miles);

private:
    // The active entry, or null without a log line (asked every frame by traffic).
    VehicleData* ActiveEntry();
    bool IsValidId(int id) const { return id >= 0 && id < static_cast<int>(Vehicles.size()); }
};

}  // namespace game
