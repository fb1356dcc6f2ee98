/*
 * Reapplies the rotation worked out in Awake, late in each frame.
 */
#include "game/vehicles/keep_upright.hpp"

#include "engine/core/transform.hpp"

namespace game {

void KeepUpright::LateUpdate() {
    transform()->SetRotation(WantedRot);
}

}  // namespace game
