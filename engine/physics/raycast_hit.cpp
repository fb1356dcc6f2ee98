/*
 * Finds the hit object's transform through its collider, or gives null when the hit has none.
 */
#include "engine/physics/raycast_hit.hpp"

#include "engine/physics/collider.hpp"

namespace engine {

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

}  // namespace engine
