#pragma once
// A keyboard-driven boost for the rigid body on the same object: a steady
// acceleration while the key is held, or one push each time it goes down,
// either only below maxVelocity and along the body's own forward axis.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/input/key_code.hpp"

namespace engine {
class Rigidbody;
}

namespace game {

class VehicleNitro : public engine::Component {
public:
    enum class Mode : int { Acceleration = 0, Impulse = 1 };

    Mode mode = Mode::Acceleration;
    float value = 10.0f;        // m/s^2, or m/s per push
    float maxVelocity = 50.0f;  // m/s
    engine::KeyCode key = engine::KeyCode::N;
    engine::Ref<engine::Rigidbody> m_body;

    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;
};

}  // namespace game
