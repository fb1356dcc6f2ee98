/*
 * Collects the car's components and its placed pose in Awake; Start then resets the car to that
 * pose, so the pose has to be stored first. Resetting, repairing and reading values each check for
 * the part they need, and the readings fall back to 0 without it. Update watches the position for
 * a crossing of the map's edge and leaves the move itself to GameManager.
 */
#include "game/vehicles/vehicle_handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/core/game_manager.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/water/water_collision_handler.hpp"
#include "sdk/carphysics/car_audio.hpp"
#include "sdk/carphysics/car_controller.hpp"
#include "sdk/carphysics/car_damage.hpp"
#include "sdk/carphysics/car_tire_effects.hpp"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void VehicleHandler::Awake() {
    engine::GameObject* go = gameObject();
    SelfBody = go->GetComponent<engine::Rigidbody>();
    SelfVehicleController = go->GetComponent<sdk::CarController>();
    SelfVehicleDamage = go->GetComponent<sdk::CarDamage>();
    SelfWaterCollisionHandler = go->GetComponent<WaterCollisionHandler>();
    SelfVehicleAudio = go->GetComponent<sdk::CarAudio>();
    SelfVehicleTireEffects = go->GetComponent<sdk::CarTireEffects>();
    SpawnPosition = transform()->position();
    SpawnRotation = transform()->rotation();
}

void VehicleHandler::Start() {
    ResetVehicle();
}

void VehicleHandler::ResetVehicle() {
    // Both velocities are cleared, otherwise the car would arrive at the spawn still moving.
    // Without a body the pose is left alone and only the repair runs.
    if (engine::Rigidbody* body = SelfBody.get()) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
        body->SetPosition(SpawnPosition);
        body->SetRotation(SpawnRotation);
    }
    RepairVehicle();
}

void VehicleHandler::RepairVehicle() {
    if (SelfVehicleDamage) SelfVehicleDamage->RepairAllDamage();
}

float VehicleHandler::GetSpeed() const {
    return SelfVehicleController ? SelfVehicleController->ForwardSpeed() : 0.0f;
}

void VehicleHandler::FlipVehicle() {
    // Keeping only the yaw drops roll and pitch while the car still faces the same way.
    const Quaternion upright = Quaternion::Euler(0.0f, GetFixedDegrees(transform()->eulerAngles().y), 0.0f);
    if (engine::Rigidbody* body = SelfBody.get()) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
        body->SetRotation(upright);
    } else {
        transform()->SetRotation(upright);
    }
}

// Brings an angle into the range above -180 up to 180, one full turn at a time: 350 becomes -10,
// -190 becomes 170, and 180 stays.
float VehicleHandler::GetFixedDegrees(float Angle) {
    while (Angle < 0.0f) Angle += 360.0f;
    while (Angle > 360.0f) Angle -= 360.0f;
    if (Angle > 180.0f) Angle -= 360.0f;
    return Angle;
}

float VehicleHandler::GetRollDegrees() const {
    // Euler angles may come back as 0 to 360, so a 10 degree lean to one side can read 350; the
    // conversion gives -10.
    return SelfBody ? GetFixedDegrees(SelfBody->transform()->localEulerAngles().z) : 0.0f;
}

float VehicleHandler::GetPitchDegrees() const {
    return SelfBody ? GetFixedDegrees(SelfBody->transform()->localEulerAngles().x) : 0.0f;
}

void VehicleHandler::Update() {
    // Cars wrap on the open map only.
    GameManager* gm = GameManager::Instance;
    if (!gm || gm->ActiveMapID() != 0) return;
    bool crossed = false;
    const Vector3 offset = BikeControl::WrapOffset(transform()->position(), MapSize, crossed);
    if (crossed) gm->SeamlessTeleport(offset);
}

}  // namespace game
