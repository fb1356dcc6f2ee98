/*
 * Forwards each pointer query to the static Input functions, holding no state of its own.
 */
#include "engine/ui/engine_ui_input.hpp"

#include "engine/input/input.hpp"

namespace engine {

bool EngineUIInput::mousePresent() const {
    return Input::mousePresent();
}

Vector2 EngineUIInput::mousePosition() const {
    // Input gives a Vector3; only its x and y are passed on.
    Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}

bool EngineUIInput::GetMouseButton(int button) const {
    return Input::GetMouseButton(button);
}
int EngineUIInput::touchCount() const {
    return Input::touchCount();
}
Touch EngineUIInput::GetTouch(int index) const {
    return Input::GetTouch(index);
}

}  // namespace engine
