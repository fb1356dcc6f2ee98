#pragma once
// One finger on the screen, as the game reads it. Positions are in pixels
// of the drawable area with y up (0 at the bottom).
#include "engine/math/vector2.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    // Small and reused: the lowest number no other finger holds.
    int fingerId = 0;
    Vector2 position;
    // Movement since the previous frame (zero in the frame it began).
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
