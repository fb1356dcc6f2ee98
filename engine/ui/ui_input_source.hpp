#pragma once
// Where the interface reads pointers from: the mouse and the touches of
// this frame, in screen pixels with y up. The engine's input feeds the real
// one; tests script their own.
#include "engine/input/touch.hpp"
#include "engine/math/vector2.hpp"

namespace engine {

class UIInputSource {
public:
    virtual ~UIInputSource() = default;
    virtual bool mousePresent() const = 0;
    virtual Vector2 mousePosition() const = 0;
    // Button 0 is the one that presses widgets.
    virtual bool GetMouseButton(int button) const = 0;
    virtual int touchCount() const = 0;
    virtual Touch GetTouch(int index) const = 0;
};

}  // namespace engine
