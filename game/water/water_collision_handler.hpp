#pragma once
// A car's reaction to water: entering a trigger tagged "Water" slows it to
// 5 m/s with a splash; while in the water (and the in-game screen shows) the
// body drags and the engine drowns at 2 per second, and once fully drowned
// the game manager is told the car is destroyed. Leaving the water undoes it.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Rigidbody;
}

namespace game {

class WaterCollisionHandler : public engine::Component {
public:
    static constexpr float EntrySpeed = 5.0f;  // m/s
    static constexpr float WaterDrag = 2.0f;
    static constexpr float WaterAngularDrag = 1.5f;

    bool IsTouchingWater = false;
    bool HasScriptTriggered = false;  // the water has destroyed the car
    engine::Ref<engine::Rigidbody> SelfBody;
    float EngineHydroLockPercent = 0.0f;  // 0 ... 1

    void VehicleResetWaterState();
    void OnWaterCollisionEnter(const std::string& DebugObjName);
    void OnWaterCollisionExit();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
