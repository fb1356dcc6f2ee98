#pragma once
// Moves this object's local position between two points.
#include "engine/math/vector3.hpp"
#include "engine/ui/ui_tweener.hpp"

namespace engine {

class TweenPosition : public UITweener {
public:
    Vector3 from;
    Vector3 to;

protected:
    void OnUpdate(float f, bool isFinished) override;
};

}  // namespace engine
