/*
 * Keeps a count of world colliders inside the trigger. Entering reports a crash to the rider and
 * adds one, leaving subtracts one, and Update passes "count above zero" to the controller. Enter
 * and exit must share the same IsWorld filter, or the count would drift.
 */
#include "game/vehicles/crash_collision_handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/physics/collider.hpp"
#include "game/vehicles/bike_animation.hpp"
#include "game/vehicles/bike_control.hpp"

namespace game {

bool CrashCollisionHandler::IsWorld(const engine::Collider* other) {
    if (!other) return false;
    const int layer = other->gameObject()->layer;
    return layer != engine::LayerMask::NameToLayer("Player") &&
           layer != engine::LayerMask::NameToLayer("Bike");
}

void CrashCollisionHandler::OnTriggerEnter(engine::Collider* other) {
    if (!IsWorld(other)) return;
    if (SelfBikeAnimation) SelfBikeAnimation->OnBikeCrash(other->gameObject()->CompareTag("Sand"));
    ++TotalWorldCollisions;
}

void CrashCollisionHandler::OnTriggerExit(engine::Collider* other) {
    if (!IsWorld(other)) return;
    --TotalWorldCollisions;
}

void CrashCollisionHandler::Update() {
    if (SelfBikeControl) SelfBikeControl->BikeTouchingGround = TotalWorldCollisions > 0;
}

}  // namespace game
