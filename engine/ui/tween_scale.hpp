#pragma once
// Scales this object between two local scales.
#include "engine/math/vector3.hpp"
#include "engine/ui/ui_tweener.hpp"

namespace engine {

class TweenScale : public UITweener {
public:
    Vector3 from{1, 1, 1};
    Vector3 to{1, 1, 1};

protected:
    void OnUpdate(float f, bool isFinished) override;
};

}  // namespace engine
