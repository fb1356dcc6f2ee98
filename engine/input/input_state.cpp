/*
 * Keeps the current frame's keys, pads, mouse and touches, and answers queries about them.
 * NewFrame must run before the frame's device events are written, because it drops the old edges
 * and records the positions from which movement is measured. Setters then change the state in
 * place, and readers see the result until the next NewFrame. Keys and pad buttons share one set of
 * key codes, with PadButton sorting out the joystick range. WithNothingHeld makes a separate
 * neutral copy and leaves this object unchanged.
 */
#include "engine/input/input_state.hpp"

#include <algorithm>

namespace engine {
namespace {

bool IsEnded(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

}  // namespace

InputState::InputState() = default;

void InputState::NewFrame() {
    keys.NewFrame();
    for (Pad& p : pads) p.buttons.NewFrame();
    events.clear();
    // An ended or canceled touch is removed here and not when it ends, so readers can see its
    // final phase for the rest of that frame.
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Finger& f) { return IsEnded(f.touch.phase); }),
                  touches.end());
    for (Finger& f : touches) {
        f.touch.phase = TouchPhase::Stationary;
        f.touch.deltaPosition = Vector2::zero();
        // The base for this frame's deltaPosition; without it, movement from earlier frames would
        // be counted again.
        f.atFrameStart = f.touch.position;
    }
    mouseAtFrameStart = mouse;
    scroll = Vector2::zero();
}

void InputState::SetKey(KeyCode key, bool down) {
    keys.Set(static_cast<int>(key), down);
}

// The test argument chooses held, pressed or released, so the three queries share one decoding of
// the code. Codes from JoystickButton0 up to Joystick1Button0 ask about that button on any pad;
// later codes name one pad.
bool InputState::PadButton(KeyCode key, bool (ButtonSet::*test)(int) const) const {
    int code = static_cast<int>(key);
    if (code >= static_cast<int>(KeyCode::JoystickButton0) &&
        code < static_cast<int>(KeyCode::Joystick1Button0)) {
        int button = code - static_cast<int>(KeyCode::JoystickButton0);
        for (const Pad& p : pads) {
            if ((p.buttons.*test)(button)) return true;
        }
        return false;
    }
    // With 20 buttons per pad, index 23 is slot 1, button 3.
    int index = code - static_cast<int>(KeyCode::Joystick1Button0);
    int slot = index / KeyCodes::JoystickButtons;
    // The index needs its own check: division rounds toward zero, so an index of -5 would give
    // slot 0 and pass the slot test.
    if (index < 0 || slot >= joystickSlots()) return false;
    return (pads[static_cast<std::size_t>(slot)].buttons.*test)(index % KeyCodes::JoystickButtons);
}

bool InputState::KeyHeld(KeyCode key) const {
    if (static_cast<int>(key) >= static_cast<int>(KeyCode::JoystickButton0))
        return PadButton(key, &ButtonSet::Held);
    return keys.Held(static_cast<int>(key));
}

bool InputState::KeyPressed(KeyCode key) const {
    if (static_cast<int>(key) >= static_cast<int>(KeyCode::JoystickButton0))
        return PadButton(key, &ButtonSet::Pressed);
    return keys.Pressed(static_cast<int>(key));
}

bool InputState::KeyReleased(KeyCode key) const {
    if (static_cast<int>(key) >= static_cast<int>(KeyCode::JoystickButton0))
        return PadButton(key, &ButtonSet::Released);
    return keys.Released(static_cast<int>(key));
}

bool InputState::AnyKeyHeld() const {
    if (keys.AnyHeld()) return true;
    return std::any_of(pads.begin(), pads.end(), [](const Pad& p) { return p.buttons.AnyHeld(); });
}

bool InputState::AnyKeyPressed() const {
    if (keys.AnyPressed()) return true;
    return std::any_of(pads.begin(), pads.end(), [](const Pad& p) { return p.buttons.AnyPressed(); });
}

int InputState::ConnectJoystick(const JoystickInfo& info) {
    // Takes the lowest free slot, so with slots 0 and 2 in use a new pad gets 1. The list grows
    // only when no slot is free, and the whole Pad is replaced so nothing from the previous one
    // remains.
    auto free = std::find_if(pads.begin(), pads.end(), [](const Pad& p) { return !p.connected; });
    if (free == pads.end()) free = pads.insert(pads.end(), Pad{});
    *free = Pad{};
    free->info = info;
    free->connected = true;
    int slot = static_cast<int>(free - pads.begin());
    events.push_back({true, slot, info.name});
    return slot;
}

void InputState::DisconnectJoystick(int slot) {
    if (!JoystickConnected(slot)) return;
    Pad& p = pads[static_cast<std::size_t>(slot)];
    // Copied first because info is cleared below, and the event still has to name the pad that
    // left.
    std::string name = p.info.name;
    // The slot stays, nameless, so later pads keep their numbers.
    p.buttons.ReleaseAll();
    p.axes.fill(0.0f);
    p.connected = false;
    p.info = JoystickInfo{};
    events.push_back({false, slot, name});
}

void InputState::SetJoystickButton(int slot, int button, bool down) {
    if (!JoystickConnected(slot)) return;
    pads[static_cast<std::size_t>(slot)].buttons.Set(button, down);
}

void InputState::SetJoystickAxis(int slot, int axis, float value) {
    // Writes for an empty slot or an unknown axis are dropped; other values are held to -1..1.
    if (!JoystickConnected(slot) || axis < 0 || axis >= JoystickLayout::Axes) return;
    pads[static_cast<std::size_t>(slot)].axes[static_cast<std::size_t>(axis)] =
        std::clamp(value, -1.0f, 1.0f);
}

void InputState::NeutraliseJoysticks() {
    for (Pad& p : pads) {
        p.buttons.ReleaseAll();
        p.axes.fill(0.0f);
    }
}

bool InputState::JoystickConnected(int slot) const {
    return slot >= 0 && slot < joystickSlots() && pads[static_cast<std::size_t>(slot)].connected;
}

const JoystickInfo* InputState::Joystick(int slot) const {
    return JoystickConnected(slot) ? &pads[static_cast<std::size_t>(slot)].info : nullptr;
}

float InputState::JoystickAxis(int slot, int axis) const {
    if (!JoystickConnected(slot) || axis < 0 || axis >= JoystickLayout::Axes) return 0.0f;
    return pads[static_cast<std::size_t>(slot)].axes[static_cast<std::size_t>(axis)];
}

void InputState::SetMousePosition(Vector2 pixels) {
    mouse = pixels;
    hasMouse = true;
}

// Ended fingers are skipped, so a backend id that is lifted and put down again within one frame
// starts a new touch beside the ended one.
InputState::Finger* InputState::FindFinger(std::int64_t id) {
    for (Finger& f : touches) {
        if (f.id == id && !IsEnded(f.touch.phase)) return &f;
    }
    return nullptr;
}

// Gives the smallest number not in use, counting touches that ended this frame. If finger 0 lifts
// and another lands before the next NewFrame, the new one gets 1. The search ends because the list
// is finite.
int InputState::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(touches.begin(), touches.end(),
                                [id](const Finger& f) { return f.touch.fingerId == id; });
        if (!used) return id;
    }
}

void InputState::TouchDown(std::int64_t id, Vector2 pixels) {
    if (Finger* f = FindFinger(id)) {
        // A second down for a finger we hold: treat it as a move.
        TouchMove(f->id, pixels);
        return;
    }
    Finger f{id, {}, pixels};
    f.touch.fingerId = FreeFingerId();
    f.touch.position = pixels;
    f.touch.phase = TouchPhase::Began;
    touches.push_back(f);
}

void InputState::TouchMove(std::int64_t id, Vector2 pixels) {
    Finger* f = FindFinger(id);
    if (!f) return;
    f->touch.position = pixels;
    // A new touch stays Began for its whole first frame, even if it moves.
    if (f->touch.phase != TouchPhase::Began) {
        // Measured from the frame's start, not the last event: from x 8, moves to 10 and then 14
        // give 6. Moving back to the start gives zero and Stationary again.
        f->touch.deltaPosition = pixels - f->atFrameStart;
        f->touch.phase =
            f->touch.deltaPosition == Vector2::zero() ? TouchPhase::Stationary : TouchPhase::Moved;
    }
}

void InputState::TouchUp(std::int64_t id, Vector2 pixels) {
    Finger* f = FindFinger(id);
    if (!f) return;
    if (f->touch.phase != TouchPhase::Began) f->touch.deltaPosition = pixels - f->atFrameStart;
    f->touch.position = pixels;
    f->touch.phase = TouchPhase::Ended;
}

void InputState::TouchCancel(std::int64_t id) {
    if (Finger* f = FindFinger(id)) f->touch.phase = TouchPhase::Canceled;
}

void InputState::CancelTouches() {
    for (Finger& f : touches) {
        // A touch that already ended keeps its phase, so a lift is not turned into a cancel.
        if (!IsEnded(f.touch.phase)) f.touch.phase = TouchPhase::Canceled;
    }
}

InputState InputState::WithNothingHeld(bool releaseEdges) const {
    InputState s = *this;
    // Clears this frame's real edges first, so that the copy shows just the releases made by
    // ReleaseAll, or none at all with a new set.
    s.keys.NewFrame();
    if (releaseEdges)
        s.keys.ReleaseAll();
    else
        s.keys = ButtonSet(keys.size());
    for (Pad& p : s.pads) {
        p.buttons.NewFrame();
        if (releaseEdges)
            p.buttons.ReleaseAll();
        else
            p.buttons = ButtonSet(p.buttons.size());
        p.axes.fill(0.0f);
    }
    if (releaseEdges) {
        s.CancelTouches();
    } else {
        s.touches.clear();
    }
    // Makes mouseDelta zero while the position itself is kept.
    s.mouseAtFrameStart = s.mouse;
    s.scroll = Vector2::zero();
    return s;
}

Touch InputState::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches[static_cast<std::size_t>(index)].touch;
}

}  // namespace engine
