/*
 * Resets position and rotation in world space, but scale relative to the parent.
 */
#include "game/world/not_editable.hpp"

#include "engine/core/transform.hpp"

namespace game {

void NotEditable::OnSelected() {
    transform()->SetPositionAndRotation(engine::Vector3::zero(), engine::Quaternion::identity());
    transform()->SetLocalScale(engine::Vector3::one());
}

}  // namespace game
