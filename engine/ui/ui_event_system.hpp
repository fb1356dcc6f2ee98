#pragma once
// Turns the mouse and touches into widget events: hover, press, click,
// double click, release, drag and drag end. Thresholds are in screen pixels.
#include <map>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/math/vector2.hpp"

namespace engine {

class GameObject;
class UICamera;
class UIInputSource;
class UIEventHandler;
struct UIWidgetEntry;

class UIEventSystem {
public:
    // Movement before a press becomes a drag.
    float mouseDragThreshold = 4.0f;
    float touchDragThreshold = 10.0f;
    // Movement after which a release is no longer a click.
    float mouseClickThreshold = 10.0f;
    float touchClickThreshold = 40.0f;
    // Real seconds between the clicks of a double click.
    float doubleClickTime = 0.25f;

    void Process(const UICamera& camera, const UIInputSource& input, float uiUnitsPerPixel);
    // Ends every press and hover (the camera went away).
    void Reset();

    GameObject* hoveredObject() const { return mouse.hovered.get(); }
    GameObject* pressedObject() const { return mouse.pressed.get(); }

    // Calls `f` on every enabled event handler of the object's components.
    template <class F>
    static void Send(GameObject* target, const char* phase, F&& f);

private:
    struct Pointer {
        bool isTouch = false;
        bool down = false;
        bool dragging = false;
        Vector2 position;
        Vector2 pressPosition;
        Ref<GameObject> pressed;
        Ref<GameObject> hovered;
    };

    void Press(Pointer& p, GameObject* hit);
    void Move(Pointer& p, Vector2 newPosition, float uiUnitsPerPixel);
    void Release(Pointer& p, GameObject* hit, bool canceled);
    void Click(GameObject* target);

    Pointer mouse;
    std::map<int, Pointer> touches;
    std::vector<UIWidgetEntry> order;  // this frame's widgets, kept to reuse the memory
    Ref<GameObject> lastClicked;
    double lastClickTime = -1.0e9;
};

}  // namespace engine

#include "engine/ui/ui_event_system_send.hpp"
