#pragma once
// The car package's input component fed by the game's input manager, with
// the game's own throttle, brake and handbrake rules: braking while steering
// at 10 m/s or more pulls the handbrake instead, a car without input rolls
// to a stop under a light brake and is then held by brake and handbrake.
#include "sdk/carphysics/car_input.hpp"

namespace game {

class CarInputMapping : public sdk::CarInput {
public:
    // s: turn input, a: acceleration input, v: forward speed in m/s.
    static sdk::CarInputs Map(float s, float a, float v);

protected:
    sdk::CarInputs Read(const sdk::CarController& controller) override;
};

}  // namespace game
