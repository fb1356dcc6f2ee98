#pragma once
// Where the interface reads pointers from: the mouse and the touches of
// this frame, in screen pixels with y up. The engine's input feeds the real
// one; tests script their own.
#include "engine/math/vector2.hpp"

namespace engine {

enum class UITouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct UITouch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    UITouchPhase phase = UITouchPhase::Began;
};

class UIInputSource {
public:
    virtual ~UIInputSource() = default;
    virtual bool mousePresent() const = 0;
    virtual Vector2 mousePosition() const = 0;
    // Button 0 is the one that presses widgets.
    virtual bool GetMouseButton(int button) const = 0;
    virtual int touchCount() const = 0;
    virtual UITouch GetTouch(int index) const = 0;
};

}  // namespace engine
