#include "game/vehicles/vehicle_manager.hpp"

#include <string>

#include "engine/core/debug.hpp"
#include "engine/physics/rigidbody.hpp"

namespace game {
using namespace engine;

void VehicleManager::Awake() {
    if (!Instance) Instance = this;
}

void VehicleManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

VehicleData* VehicleManager::ActiveEntry() {
    if (ActiveVehicleId < 0 || ActiveVehicleId >= static_cast<int>(Vehicles.size())) return nullptr;
    return &Vehicles[static_cast<std::size_t>(ActiveVehicleId)];
}

void VehicleManager::FixedUpdate() {
    VehicleData* active = ActiveEntry();
    if (!active || !active->SelfBody) return;
    LastVelocity = active->SelfBody->velocity();
    LastAngularVelocity = active->SelfBody->angularVelocity();
}

VehicleData* VehicleManager::GetActiveVehicle() {
    VehicleData* active = ActiveEntry();
    if (!active)
        Debug::LogError("VehicleManager.GetActiveVehicle: no roster entry " +
                        std::to_string(ActiveVehicleId));
    return active;
}

bool VehicleManager::HasActiveVehicleGotSiren() {
    VehicleData* active = ActiveEntry();
    return active && static_cast<bool>(active->StingerSiren);
}

bool VehicleManager::IsActiveVehicleSirenOn() {
    VehicleData* active = ActiveEntry();
    return active && active->StingerSiren && active->ActiveSirenType != SirenTypes::None;
}

void VehicleManager::RestoreLastPlayerVelocities() {
    VehicleData* active = GetActiveVehicle();
    if (!active || !active->SelfBody) return;
    active->SelfBody->SetVelocity(LastVelocity);
    active->SelfBody->SetAngularVelocity(LastAngularVelocity);
}

}  // namespace game
