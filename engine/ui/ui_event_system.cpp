/*
 * Turns the touches and mouse of one frame into handler calls on the widgets under them. Process
 * goes through the touches, drops those that are over, then handles the mouse. Both kinds of
 * pointer share Press, Move and Release, which work on a Pointer that keeps where it went down and
 * on which object. Release decides whether the press was also a click, and Click pairs two clicks
 * into a double click. Objects remembered between frames are held as Ref and read back with get()
 * when needed.
 */
#include "engine/ui/ui_event_system.hpp"

#include <vector>

#include "engine/core/time.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_input_source.hpp"

namespace engine {

void UIEventSystem::Process(const UICamera& camera, const UIInputSource& input, float uiUnitsPerPixel) {
    bool collected = false;
    // Widgets are gathered at the first hit test of the call and reused by later ones, so a frame
    // in which pointers are only dragged gathers nothing.
    auto hitTest = [&](Vector2 point) {
        if (!collected) {
            camera.CollectWidgets(order);
            collected = true;
        }
        return camera.Raycast(order, point);
    };

    std::map<int, bool> seen;
    for (int i = 0; i < input.touchCount(); ++i) {
        Touch t = input.GetTouch(i);
        seen[t.fingerId] = true;
        Pointer& p = touches[t.fingerId];
        p.isTouch = true;
        switch (t.phase) {
            case TouchPhase::Began:
                if (p.down) Release(p, nullptr, true);  // its end was never reported
                // The position must be set before Press, which copies it as the starting point for
                // the drag and click distances.
                p.position = t.position;
                Press(p, hitTest(t.position));
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A touch that began before we watched presses nothing.
                if (p.down) Move(p, t.position, uiUnitsPerPixel);
                break;
            case TouchPhase::Ended:
                if (p.down) {
                    // Moving first delivers the last stretch of a drag and leaves the final
                    // position for the click test in Release.
                    Move(p, t.position, uiUnitsPerPixel);
                    Release(p, hitTest(t.position), false);
                }
                break;
            case TouchPhase::Canceled:
                if (p.down) Release(p, nullptr, true);
                break;
        }
    }
    // Finished touches, and touches that vanished without an end, are dropped.
    for (auto it = touches.begin(); it != touches.end();) {
        if (!it->second.down || !seen.count(it->first)) {
            if (it->second.down) Release(it->second, nullptr, true);
            it = touches.erase(it);
        } else {
            ++it;
        }
    }

    if (!input.mousePresent()) {
        // A mouse that disappears while held ends its press as cancelled: the widget gets
        // OnPress(false), but no click or OnRelease.
        if (mouse.down) Release(mouse, nullptr, true);
        if (GameObject* old = mouse.hovered.get())
            Send(old, "OnHover", [](UIEventHandler& h) { h.OnHover(false); });
        mouse.hovered.reset();
        return;
    }
    Vector2 pos = input.mousePosition();
    bool down = input.GetMouseButton(0);
    auto updateHover = [&](GameObject* hit) {
        // An unchanged target gets no event. On a change, the old object hears that the mouse left
        // before the new one hears that it arrived.
        if (mouse.hovered.get() == hit) return;
        if (GameObject* old = mouse.hovered.get())
            Send(old, "OnHover", [](UIEventHandler& h) { h.OnHover(false); });
        mouse.hovered = hit;
        if (hit) Send(hit, "OnHover", [](UIEventHandler& h) { h.OnHover(true); });
    };
    if (down && !mouse.down) {
        GameObject* hit = hitTest(pos);
        // Hover goes first, so a widget gets OnHover(true) before OnPress(true).
        updateHover(hit);
        mouse.position = pos;
        Press(mouse, hit);
    } else if (down) {
        // Hover is left alone while the button is held and catches up after the release.
        Move(mouse, pos, uiUnitsPerPixel);
    } else if (mouse.down) {
        Move(mouse, pos, uiUnitsPerPixel);
        GameObject* hit = hitTest(pos);
        Release(mouse, hit, false);
        updateHover(hit);
    } else {
        mouse.position = pos;
        updateHover(hitTest(pos));
    }
}

void UIEventSystem::Press(Pointer& p, GameObject* hit) {
    p.down = true;
    p.dragging = false;
    p.pressPosition = p.position;
    // A press on empty space keeps a null target but still counts as down, so sliding onto a
    // widget later does not press it.
    p.pressed = hit;
    if (hit) Send(hit, "OnPress", [](UIEventHandler& h) { h.OnPress(true); });
}

void UIEventSystem::Move(Pointer& p, Vector2 newPosition, float uiUnitsPerPixel) {
    Vector2 delta = newPosition - p.position;
    p.position = newPosition;
    GameObject* target = p.pressed.get();
    if (!target) return;
    if (!p.dragging) {
        Vector2 total = newPosition - p.pressPosition;
        float threshold = p.isTouch ? touchDragThreshold : mouseDragThreshold;
        // Distance is measured from the press, not from the last frame, so slow movement adds up.
        // With the mouse threshold of 4, an offset of (3, 2) is about 3.6 and waits; (4, 3) is 5
        // and starts the drag.
        if (total.magnitude() <= threshold) return;
        p.dragging = true;
        // The first drag carries everything since the press, so no movement is lost.
        delta = total;
    }
    if (delta.sqrMagnitude() <= 0.0f) return;
    Vector2 units = delta * uiUnitsPerPixel;
    Send(target, "OnDrag", [units](UIEventHandler& h) { h.OnDrag(units); });
}

void UIEventSystem::Release(Pointer& p, GameObject* hit, bool canceled) {
    // The press is copied out and cleared before any handler runs, so a handler that calls
    // pressedObject or Reset finds this press already over.
    GameObject* pressed = p.pressed.get();
    bool wasDragging = p.dragging;
    p.down = false;
    p.dragging = false;
    p.pressed.reset();
    if (pressed) {
        Send(pressed, "OnPress", [](UIEventHandler& h) { h.OnPress(false); });
        if (wasDragging) Send(pressed, "OnDragEnd", [](UIEventHandler& h) { h.OnDragEnd(); });
    }
    if (canceled) return;
    float threshold = p.isTouch ? touchClickThreshold : mouseClickThreshold;
    // A drag does not rule out a click: with the default mouse thresholds, a release 7 pixels from
    // the press sends both OnDragEnd and OnClick. Only the end position counts, not the path
    // taken.
    if (pressed && hit == pressed && (p.position - p.pressPosition).magnitude() <= threshold) Click(pressed);
    if (hit) Send(hit, "OnRelease", [](UIEventHandler& h) { h.OnRelease(); });
}

void UIEventSystem::Click(GameObject* target) {
    double now = Time::realtimeSinceStartupAsDouble();
    bool isDouble = lastClicked.get() == target && now - lastClickTime <= doubleClickTime;
    // OnClick may destroy the target, so this Ref is checked before the second event is sent.
    Ref<GameObject> alive(target);
    Send(target, "OnClick", [](UIEventHandler& h) { h.OnClick(); });
    if (isDouble) {
        if (alive) Send(target, "OnDoubleClick", [](UIEventHandler& h) { h.OnDoubleClick(); });
        // A third click starts a new pair.
        lastClicked.reset();
        lastClickTime = -1.0e9;
    } else {
        lastClicked = target;
        lastClickTime = now;
    }
}

// Presses end as cancelled, so widgets get OnPress(false) and any due OnDragEnd, but no click or
// OnRelease.
void UIEventSystem::Reset() {
    if (mouse.down) Release(mouse, nullptr, true);
    if (GameObject* old = mouse.hovered.get())
        Send(old, "OnHover", [](UIEventHandler& h) { h.OnHover(false); });
    mouse.hovered.reset();
    for (auto& [id, p] : touches) {
        if (p.down) Release(p, nullptr, true);
    }
    touches.clear();
}

}  // namespace engine
