#pragma once
// One side anchor of a widget: a target transform, a position along the
// target (0 = its left or bottom edge, 1 = its right or top edge) and an
// offset in UI units added after it.
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace engine {

struct UIAnchor {
    Ref<Transform> target;
    float relative = 0.0f;
    int absolute = 0;

    void Set(Transform* t, float rel, int abs) {
        target = t;
        relative = rel;
        absolute = abs;
    }
    void Set(float rel, int abs) {
        relative = rel;
        absolute = abs;
    }
    void Clear() { target.reset(); }
    bool isSet() const { return static_cast<bool>(target); }
};

}  // namespace engine
