/*
 * Turns each wheel's ground contact into a slip time, and that time into the on or off state of
 * its marks and smoke. Awake must find the controller and prepare the emitters first, since Update
 * gives up without a controller. The per-wheel arrays share the controller's wheel order, and an
 * empty slot is skipped without stopping the others.
 */
#include "sdk/carphysics/car_tire_effects.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "sdk/carphysics/car_controller.hpp"
#include "sdk/skidmarks/skidmark_emitter.hpp"

namespace sdk {

void CarTireEffects::Awake() {
    controller = gameObject()->GetComponent<CarController>();
    if (!controller) return;
    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider* wheel = controller->Wheels[i].get();
        if (!wheel) continue;
        SkidmarkEmitter* emitter = wheel->gameObject()->GetComponent<SkidmarkEmitter>();
        if (!emitter) emitter = wheel->gameObject()->AddComponent<SkidmarkEmitter>();
        // Nothing is laid until Update first sees this wheel slip.
        emitter->SetEnabled(false);
        marks[i] = emitter;
    }
}

bool CarTireEffects::IsSkidding() const {
    for (float t : slipTime)
        if (t > 0.0f) return true;
    return false;
}

void CarTireEffects::Update() {
    if (!controller) return;
    const float dt = engine::Time::deltaTime();
    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider* wheel = controller->Wheels[i].get();
        engine::WheelHit hit;
        const bool slipping = wheel && wheel->GetGroundHit(hit) &&
                              (std::fabs(hit.forwardSlip) > ForwardSlipLimit ||
                               std::fabs(hit.sidewaysSlip) > SidewaysSlipLimit);
        // Any frame without slip or contact clears the time: two slipping frames of 0.02 s give
        // 0.04, then one gripping frame gives 0.
        slipTime[i] = slipping ? slipTime[i] + dt : 0.0f;
        const bool skidding = slipTime[i] > 0.0f;
        if (marks[i] && marks[i]->enabled() != skidding) marks[i]->SetEnabled(skidding);
        if (Smoke[i]) Smoke[i]->emissionEnabled = skidding;
    }
}

}  // namespace sdk
