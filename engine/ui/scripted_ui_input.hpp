#pragma once
// An input source that plays what it is told: for tests and the headless
// autopilot. Touches set for a frame are reported until changed; Began and
// Ended phases are the caller's to advance.
#include <vector>

#include "engine/ui/ui_input_source.hpp"

namespace engine {

class ScriptedUIInput : public UIInputSource {
public:
    bool hasMouse = true;
    Vector2 mouse;
    bool mouseDown = false;
    std::vector<Touch> touches;

    bool mousePresent() const override { return hasMouse; }
    Vector2 mousePosition() const override { return mouse; }
    bool GetMouseButton(int button) const override { return button == 0 && mouseDown; }
    int touchCount() const override { return static_cast<int>(touches.size()); }
    Touch GetTouch(int index) const override {
        if (index < 0 || index >= touchCount()) return Touch{};
        return touches[static_cast<std::size_t>(index)];
    }
};

}  // namespace engine
