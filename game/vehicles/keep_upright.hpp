#pragma once
// Holds its object at one world rotation, whatever its parent does.
#include "engine/core/component.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace game {

class KeepUpright : public engine::Component {
public:
    engine::Vector3 KeepRot{0.0f, 180.0f, 90.0f};  // Euler degrees
    engine::Quaternion WantedRot;

    void Awake() override { WantedRot = engine::Quaternion::Euler(KeepRot); }
    int ExecutionOrder() const override { return 100; }
    void LateUpdate() override;
};

}  // namespace game
