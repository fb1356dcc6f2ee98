/*
 * Turns the trigger callbacks of colliders tagged "Water" into one flag, read through IsInWater;
 * ResetState clears it without waiting for an exit.
 */
#include "game/water/water_detection_handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"

namespace game {

namespace {
bool IsWater(engine::Collider* other) {
    return other && other->gameObject()->CompareTag("Water");
}
}  // namespace

void WaterDetectionHandler::OnTriggerEnter(engine::Collider* other) {
    if (IsWater(other)) inWater = true;
}

void WaterDetectionHandler::OnTriggerExit(engine::Collider* other) {
    if (IsWater(other)) inWater = false;
}

}  // namespace game
