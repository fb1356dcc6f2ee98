#pragma once
// Pointer events a component on a widget's object can take: derive from
// Component and from this, and override what you need. Only enabled
// components on active objects receive them.
#include "engine/math/vector2.hpp"

namespace engine {

class UIEventHandler {
public:
    virtual ~UIEventHandler() = default;
    // The mouse came over the widget or left it (mouse only).
    virtual void OnHover(bool /*isOver*/) {}
    // A pointer went down on the widget (true), or came up after that (false),
    // wherever it is then.
    virtual void OnPress(bool /*isDown*/) {}
    // Pressed and released on the widget without moving further than a tap.
    virtual void OnClick() {}
    // The second of two clicks on the same widget close together.
    virtual void OnDoubleClick() {}
    // A pointer came up over this widget (it may have been pressed elsewhere).
    virtual void OnRelease() {}
    // The pressed pointer moved; the movement is in UI units.
    virtual void OnDrag(Vector2 /*delta*/) {}
    // The pointer of a drag came up (or the touch was cancelled).
    virtual void OnDragEnd() {}
};

}  // namespace engine
