/*
 * Boosts the body on its own object in one of two ways. The steady mode adds force in the physics
 * step; the push mode runs in the frame update, where a key-down, which lasts one frame, can't
 * fall between physics steps.
 */
#include "game/vehicles/vehicle_nitro.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/input/input_manager.hpp"

namespace game {

void VehicleNitro::OnEnable() {
    m_body = gameObject()->GetComponent<engine::Rigidbody>();
}

void VehicleNitro::FixedUpdate() {
    if (mode != Mode::Acceleration || !m_body) return;
    // The limit is tested before the force and counts speed in any direction, falling included.
    if (InputManager::GetKey(key) && m_body->velocity().magnitude() < maxVelocity)
        m_body->AddForce(m_body->transform()->forward() * value, engine::ForceMode::Acceleration);
}

void VehicleNitro::Update() {
    if (mode != Mode::Impulse || !m_body) return;
    if (InputManager::GetKeyDown(key) && m_body->velocity().magnitude() < maxVelocity)
        m_body->AddForce(m_body->transform()->forward() * value, engine::ForceMode::VelocityChange);
}

}  // namespace game
