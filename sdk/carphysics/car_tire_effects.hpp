#pragma once
// Tyre marks and smoke: a wheel skids while it is on the ground and slips
// (forward slip above 0.3 or side slip above 0.25); its slip time counts up
// while it does and drops to 0 when it stops. A skidding wheel lays marks
// through its skid-mark emitter and its smoke emits.
#include <array>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class ParticleSystem;
}

namespace sdk {

class CarController;
class SkidmarkEmitter;

class CarTireEffects : public engine::Component {
public:
    float ForwardSlipLimit = 0.3f;
    float SidewaysSlipLimit = 0.25f;
    // Per wheel, in the controller's order; a missing emitter is added to the wheel's object.
    std::array<engine::Ref<engine::ParticleSystem>, 4> Smoke;

    // Any wheel's slip time is above 0.
    bool IsSkidding() const;
    float SlipTime(int wheel) const { return wheel >= 0 && wheel < 4 ? slipTime[wheel] : 0.0f; }

    void Awake() override;
    void Update() override;

private:
    engine::Ref<CarController> controller;
    std::array<engine::Ref<SkidmarkEmitter>, 4> marks;
    std::array<float, 4> slipTime{};
};

}  // namespace sdk
