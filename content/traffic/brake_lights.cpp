/*
 * Compares the lane speed with the previous frame's and keeps a countdown that outlasts the
 * braking.
 */
#include "content/traffic/brake_lights.hpp"

#include "engine/core/time.hpp"
#include "game/traffic/car_data.hpp"

namespace content {

void BrakeLights::Update() {
    const game::AICarHandler* handler = Handler.get();
    const game::CarData* car = handler ? handler->SelfCarData : nullptr;
    const float speed = car ? car->Speed : 0.0f;
    const bool braking = car && car->IsOnRoad && (speed < lastSpeed - 1e-4f || speed < StandingSpeed);
    lastSpeed = speed;
    holdLeft = braking ? HoldSeconds : holdLeft - engine::Time::deltaTime();
    const bool on = holdLeft > 0.0f;
    // The renderer is touched only on a change, and lit starts false, so the lamps must start out
    // disabled.
    if (on == lit) return;
    lit = on;
    if (engine::MeshRenderer* lamps = Lamps.get()) lamps->SetEnabled(on);
}

}  // namespace content
