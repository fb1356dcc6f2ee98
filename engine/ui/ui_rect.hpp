#pragma once
// What widgets and panels share: an alpha that multiplies down the
// hierarchy, so fading a container fades everything in it.
#include "engine/core/component.hpp"

namespace engine {

class UIRect : public Component {
public:
    virtual float alpha() const = 0;
    virtual void SetAlpha(float value) = 0;
    // This alpha times the nearest widget or panel above it.
    float finalAlpha() const;
    // The nearest widget or panel on an ancestor object (not this one).
    UIRect* parentRect() const;
};

}  // namespace engine
