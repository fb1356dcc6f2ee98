#pragma once
// The package's input component: once per frame it asks `Read` for the four
// inputs and writes them to the controller on the same object. A game
// derives from it to map its own controls.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace sdk {

class CarController;

struct CarInputs {
    float Steer = 0.0f;      // -1 ... 1
    float Throttle = 0.0f;   // -1 ... 1, negative drives in reverse
    float Brake = 0.0f;      // 0 ... 1
    float Handbrake = 0.0f;  // 0 ... 1
};

class CarInput : public engine::Component {
public:
    engine::Ref<CarController> Controller;  // found on the same object when not set

    void Awake() override;
    void Update() override;

protected:
    virtual CarInputs Read(const CarController& controller) = 0;
};

}  // namespace sdk
