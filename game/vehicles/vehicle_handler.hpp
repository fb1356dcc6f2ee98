#pragma once
// The game's wrapper on a player car: finds the car package's parts on its
// object, remembers where the car was placed, resets, repairs and flips it,
// reports its forward speed, and wraps it across the world's edges on map 0.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class Rigidbody;
}

namespace sdk {
class CarAudio;
class CarController;
class CarDamage;
class CarTireEffects;
}  // namespace sdk

namespace game {

class WaterCollisionHandler;

class VehicleHandler : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> SelfBody;
    engine::Ref<sdk::CarController> SelfVehicleController;
    engine::Ref<sdk::CarDamage> SelfVehicleDamage;  // may be absent
    engine::Ref<WaterCollisionHandler> SelfWaterCollisionHandler;
    engine::Ref<sdk::CarAudio> SelfVehicleAudio;
    engine::Ref<sdk::CarTireEffects> SelfVehicleTireEffects;
    engine::Vector3 SpawnPosition;
    engine::Quaternion SpawnRotation;
    float MapSize = 4496.0f;

    // Still, at the spawn pose, repaired.
    void ResetVehicle();
    void RepairVehicle();
    // Forward speed in m/s, negative while reversing.
    float GetSpeed() const;
    // Upright with the present heading, still.
    void FlipVehicle();
    static float GetFixedDegrees(float Angle);
    float GetRollDegrees() const;
    float GetPitchDegrees() const;

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace game
