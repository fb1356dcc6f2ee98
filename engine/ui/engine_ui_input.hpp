#pragma once
// The interface's pointers from the engine's input: the real mouse and the
// real touches (the mouse is not also counted as a touch).
#include "engine/ui/ui_input_source.hpp"

namespace engine {

class EngineUIInput : public UIInputSource {
public:
    bool mousePresent() const override;
    Vector2 mousePosition() const override;
    bool GetMouseButton(int button) const override;
    int touchCount() const override;
    Touch GetTouch(int index) const override;
};

}  // namespace engine
