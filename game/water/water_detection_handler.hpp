#pragma once
// Tells whether its object is inside water: a trigger collider tagged
// "Water" entered and not yet left.
#include "engine/core/component.hpp"

namespace game {

class WaterDetectionHandler : public engine::Component {
public:
    bool IsInWater() const { return inWater; }
    void ResetState() { inWater = false; }

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    bool inWater = false;
};

}  // namespace game
