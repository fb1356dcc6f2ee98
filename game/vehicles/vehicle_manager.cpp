/*
 * Runs the player's vehicle roster: which entry is active, how far it has driven, what that
 * distance unlocks, and which siren sounds. Each in-game frame turns the active vehicle's speed
 * into miles, which feed the labels, the fuel and the unlock check, while each physics step
 * records the body's velocities for a later restore. Switching vehicles hands over pose, traffic
 * monitoring and camera target, then stores the choice. Most of this goes through ActiveEntry,
 * which gives null for an id outside the roster.
 */
#include "game/vehicles/vehicle_manager.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/audio/siren_handler.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/fuel_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/traffic/traffic_lane_manager.hpp"
#include "game/ui/ingame_label_manager.hpp"
#include "game/ui/ingame_message_manager.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/vehicle_handler.hpp"
#include "sdk/carphysics/car_audio.hpp"
#include "sdk/carphysics/car_tire_effects.hpp"

namespace game {
using namespace engine;

using engine::Debug;
using engine::Mathf;

namespace {

constexpr float MphPerMetrePerSecond = 2.23694f;

// An entry without a light flasher skips the light switching.
void SetSirenLights(VehicleData& entry, bool on) {
    if (entry.Siren) entry.Siren->SetSirenState(on);
}

}  // namespace

// The stored distance has to be loaded before the loop. Entries it already covers are unlocked
// here without a message, so Update announces only those reached during play.
void VehicleManager::Awake() {
    if (!Instance) Instance = this;
    TotalDriveDistance = engine::PlayerPrefs::GetFloat(DriveDistanceKey, 0.0f);
    for (int id = 0; id < static_cast<int>(Vehicles.size()); ++id) {
        VehicleData& v = Vehicles[static_cast<std::size_t>(id)];
        if (!v.IsUnlocked && CanUseVehicle(id)) v.IsUnlocked = true;
    }
}

void VehicleManager::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying a duplicate leaves the real
    // one in place.
    if (Instance == this) Instance = nullptr;
}

// Stays silent on a bad id, which suits callers that run every frame; GetActiveVehicle adds the
// error log for calls made on request.
VehicleData* VehicleManager::ActiveEntry() {
    if (!IsValidId(ActiveVehicleId)) return nullptr;
    return &Vehicles[static_cast<std::size_t>(ActiveVehicleId)];
}

VehicleData* VehicleManager::GetActiveVehicle() {
    VehicleData* active = ActiveEntry();
    if (!active)
        Debug::LogError("VehicleManager.GetActiveVehicle: no roster entry " +
                        std::to_string(ActiveVehicleId));
    return active;
}

float VehicleManager::GetSpeed() {
    VehicleData* active = ActiveEntry();
    if (!active) return 0.0f;
    if (active->CarScript) return active->CarScript->GetSpeed() * MphPerMetrePerSecond;
    // A motorbike's Speed is already m/s x 2.23694; the roster converts once more.
    if (active->BikeScript) return active->BikeScript->Speed * MphPerMetrePerSecond;
    return 0.0f;
}

bool VehicleManager::CanUseVehicle(int VehicleId) {
    if (!IsValidId(VehicleId)) {
        Debug::LogError("VehicleManager.CanUseVehicle: no roster entry " + std::to_string(VehicleId));
        return false;
    }
    // Reaching the required mileage exactly is enough.
    return TotalDriveDistance >= Vehicles[static_cast<std::size_t>(VehicleId)].MilageNeededToUse;
}

float VehicleManager::MilesNeededVehicle(int VehicleId) {
    if (!IsValidId(VehicleId)) {
        Debug::LogError("VehicleManager.MilesNeededVehicle: no roster entry " + std::to_string(VehicleId));
        return 0.0f;
    }
    // Zero or negative once the vehicle has been earned.
    return Vehicles[static_cast<std::size_t>(VehicleId)].MilageNeededToUse - TotalDriveDistance;
}

std::string VehicleManager::FormatDistance(float miles) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(miles));
    return text;
}

void VehicleManager::Update() {
    // Outside the game screen nothing is counted, drained or unlocked.
    if (!ScreenManager::Instance || !ScreenManager::Instance->IsIngame()) return;
    VehicleData* active = ActiveEntry();
    float increment = 0.0f;
    if (active && active->CarScript) {
        // A sliding car turns the chase camera along the car, not along its skid.
        if (CameraManager* camera = CameraManager::Instance) {
            sdk::CarTireEffects* tyres = active->CarScript->SelfVehicleTireEffects.get();
            if (tyres && tyres->IsSkidding() && active->Camera3rdPersonTransform)
                camera->EnableOverrideVelocity(active->Camera3rdPersonTransform->forward());
            else
                camera->DisableOverrideVelocity();
        }
    }
    if (active && (active->CarScript || active->BikeScript)) {
        float speed = GetSpeed();
        // Miles per hour over 3600 gives miles per second, so 60 mph for 0.02 s adds about 0.00033
        // miles.
        increment = speed / 60.0f / 60.0f * engine::Time::deltaTime();
        int rounded = Mathf::RoundToInt(speed);
        // Comparing the rounded value rewrites the label only when the shown number changes.
        if (rounded != LastSpeed) UpdateSpeedLabel(rounded);
    }
    // Formatted before this frame's increment is added, so the label trails by one frame. With two
    // decimals the text changes about every hundredth of a mile.
    std::string distance = FormatDistance(TotalDriveDistance);
    if (distance != LastDriveDistance) UpdateDriveDistanceLabel(distance);
    TotalDriveDistance += increment;
    TotalDriveDistanceSession += increment;
    GameManager* gm = GameManager::Instance;
    // Fuel follows distance rather than time, so a standing vehicle uses none; the Android TV
    // build skips it.
    if (!(gm && gm->IsAndroidTVBuild) && FuelManager::Instance) FuelManager::Instance->DrainFuel(increment);
    for (int id = 0; id < static_cast<int>(Vehicles.size()); ++id) {
        VehicleData& v = Vehicles[static_cast<std::size_t>(id)];
        // Setting the flag below makes this test skip the entry from then on, so each unlock is
        // announced once. It runs after the distance update and so sees this frame's miles.
        if (v.IsUnlocked || !CanUseVehicle(id)) continue;
        v.IsUnlocked = true;
        const std::string message = "New car unlocked!\n" + v.BikeName;
        Debug::Log(message);
        if (IngameMessageManager::Instance)
            IngameMessageManager::Instance->ShowMessage(message, 5.0f, 1.0f, true);
        if (gm) gm->SetIngameBikeSelectFlashState(true);
    }
}

void VehicleManager::FixedUpdate() {
    VehicleData* active = ActiveEntry();
    if (!active || !active->SelfBody) return;
    // Without an active body the earlier return keeps the last recorded values.
    LastVelocity = active->SelfBody->velocity();
    LastAngularVelocity = active->SelfBody->angularVelocity();
}

// The flag is ignored, so the distance is written both on pausing and on resuming.
void VehicleManager::OnApplicationPause(bool) {
    SaveDriveDistance();
}

void VehicleManager::OnApplicationQuit() {
    SaveDriveDistance();
}

void VehicleManager::SaveDriveDistance() {
    engine::PlayerPrefs::SetFloat(DriveDistanceKey, TotalDriveDistance);
    engine::PlayerPrefs::Save();
}

void VehicleManager::UpdateSpeedLabel(int Speed) {
    // Returning before LastSpeed is stored means the update is tried again each frame until a
    // label exists.
    if (!IngameSpeedometerLabel) return;
    LastSpeed = Speed;
    // Reversing gives a car a negative speed; the readout shows its size only.
    IngameSpeedometerLabel->SetText(std::to_string(std::abs(Speed)) + " mph");
}

void VehicleManager::UpdateDriveDistanceLabel(const std::string& Distance) {
    if (!IngameTotalDriveDistanceLabel) return;
    LastDriveDistance = Distance;
    IngameTotalDriveDistanceLabel->SetText(Distance + " miles");
}

// The distance is saved first, even when the new id is then rejected. With no valid previous
// entry, the id is taken and stored but no container is switched.
void VehicleManager::OnVehicleChanged(int NewVehicleId) {
    SaveDriveDistance();
    if (!IsValidId(NewVehicleId)) {
        Debug::LogWarning("Selected player vehicle does not exist in the PlayerVehicles list!");
        return;
    }
    int oldId = ActiveVehicleId;
    ActiveVehicleId = NewVehicleId;
    VehicleData& next = Vehicles[static_cast<std::size_t>(NewVehicleId)];
    if (oldId >= 0 && IsValidId(oldId)) {
        VehicleData& old = Vehicles[static_cast<std::size_t>(oldId)];
        if (old.Container) old.Container->SetActive(false);
        // The new vehicle takes the old one's place and heading while still waiting to be
        // activated, so it does not appear elsewhere first.
        if (next.Container && old.Container)
            next.Container->transform()->SetPositionAndRotation(old.Container->transform()->position(),
                                                                old.Container->transform()->rotation());
        if (next.Container) next.Container->SetActive(true);
        if (TrafficLaneManager* tm = TrafficLaneManager::Instance; tm && next.Container) {
            // Clearing first stops traffic from tracking the vehicle just left.
            tm->ClearMonitoredTransforms();
            tm->AddMonitoredTransform(next.Container->transform());
        }
        if (CameraManager* camera = CameraManager::Instance)
            camera->ActiveFollowTarget = next.Camera3rdPersonTransform;
    }
    if (SaveDataManager* save = SaveDataManager::Instance) {
        save->PlayerAnalytics.LastSelectedVehicleID = NewVehicleId;
        save->SaveSingle(SaveDataManager::SaveDataTypes::SavedData_Analytics);
    }
}

void VehicleManager::LoadSavedVehicleSelection() {
    if (!SaveDataManager::Instance) {
        Debug::LogError("VehicleManager.LoadSavedVehicleSelection: no save data manager");
        return;
    }
    // Takes the normal switching path, so a stored id outside the roster is refused there with a
    // warning.
    OnVehicleChanged(SaveDataManager::Instance->PlayerAnalytics.LastSelectedVehicleID);
}

// Picks the source by kind of entry: a motorbike's sound set, a car's audio component, or the
// entry's own sounds. A car without an audio component gives null and does not fall back to the
// entry's sounds. None gives null in every case.
engine::AudioSource* VehicleManager::SirenSound(const VehicleData& entry, SirenTypes type) {
    if (entry.BikeScript) {
        const BikeControl::BikeSound& s = entry.BikeScript->BikeSounds;
        switch (type) {
            case SirenTypes::Stinger:
                return s.StingerSiren.get();
            case SirenTypes::Wail:
                return s.WailSiren.get();
            case SirenTypes::Yelp:
                return s.YelpSiren.get();
            default:
                return nullptr;
        }
    }
    if (entry.CarScript) {
        const sdk::CarAudio* audio = entry.CarScript->SelfVehicleAudio.get();
        if (!audio) return nullptr;
        switch (type) {
            case SirenTypes::Stinger:
                return audio->StingerSiren.get();
            case SirenTypes::Wail:
                return audio->WailSiren.get();
            case SirenTypes::Yelp:
                return audio->YelpSiren.get();
            default:
                return nullptr;
        }
    }
    switch (type) {
        case SirenTypes::Stinger:
            return entry.StingerSiren.get();
        case SirenTypes::Wail:
            return entry.WailSiren.get();
        case SirenTypes::Yelp:
            return entry.YelpSiren.get();
        default:
            return nullptr;
    }
}

bool VehicleManager::HasActiveVehicleGotSiren() {
    VehicleData* active = ActiveEntry();
    // The Stinger sound stands for the whole set: an entry without it counts as having no siren.
    return active && SirenSound(*active, SirenTypes::Stinger);
}

bool VehicleManager::IsActiveVehicleSirenOn() {
    VehicleData* active = ActiveEntry();
    // HasActiveVehicleGotSiren has to come first, because it is false without an active entry and
    // so guards the dereference of active.
    return HasActiveVehicleGotSiren() && active->ActiveSirenType != SirenTypes::None;
}

void VehicleManager::NextSiren() {
    VehicleData* active = GetActiveVehicle();
    if (!active) return;
    // Steps through None, Stinger, Wail and Yelp and back: (3 + 1) % 4 is 0. This relies on the
    // enum's values running from 0 to 3.
    int next = (static_cast<int>(active->ActiveSirenType) + 1) % 4;
    ChangeSirenType(static_cast<SirenTypes>(next));
}

void VehicleManager::ChangeSirenType(SirenTypes Type) {
    VehicleData* active = GetActiveVehicle();
    if (!active) return;
    // A vehicle without a siren is forced to None, so NextSiren leaves it there however often it
    // is called.
    if (!SirenSound(*active, SirenTypes::Stinger)) Type = SirenTypes::None;
    active->ActiveSirenType = Type;
    // The readout may refresh only on request, so ask for it here.
    if (IngameLabelManager* labels = IngameLabelManager::Instance)
        labels->UpdateLabel(IngameLabelManager::LabelType::Siren, "");
    // Stops the sounds of the whole roster, not just the active entry, so a siren left running on
    // another vehicle ends too and the new one starts alone.
    for (const VehicleData& entry : Vehicles)
        for (SirenTypes t : {SirenTypes::Stinger, SirenTypes::Wail, SirenTypes::Yelp})
            if (engine::AudioSource* s = SirenSound(entry, t)) s->Stop();
    if (Type == SirenTypes::None) {
        SetSirenLights(*active, false);
        return;
    }
    engine::AudioSource* sound = SirenSound(*active, Type);
    if (!sound) return;
    sound->Play();
    SetSirenLights(*active, true);
}

void VehicleManager::FlipVehicle() {
    VehicleData* active = GetActiveVehicle();
    if (!active || !(active->CarScript || active->BikeScript)) return;
    // Uprighting goes through a level cleanup and a fresh entry into the game, in that order,
    // instead of turning the vehicle directly.
    if (GameManager* gm = GameManager::Instance) {
        gm->CleanupLevel();
        gm->EnterGame();
    }
}

void VehicleManager::RepairVehicle() {
    // Only a car handler repairs; a motorbike has no damage.
    VehicleData* active = GetActiveVehicle();
    if (active && active->CarScript) active->CarScript->RepairVehicle();
}

// Gives the body back the motion recorded in the latest FixedUpdate. It has to be called before
// another physics step overwrites those values.
void VehicleManager::RestoreLastPlayerVelocities() {
    VehicleData* active = GetActiveVehicle();
    if (!active || !active->SelfBody) return;
    active->SelfBody->SetVelocity(LastVelocity);
    active->SelfBody->SetAngularVelocity(LastAngularVelocity);
}

}  // namespace game
