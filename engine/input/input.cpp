/*
 * Answers the game's input queries from one process-wide set of globals. Most go through Reading,
 * which gives the real state, or the neutral one while an overlay holds the focus; a few, such as
 * mousePosition and the joystick queries, read the real state regardless. The neutral state is a
 * copy, so UpdateFocus has to run after new input for the copy to follow it. Named axes and
 * buttons are looked up in the axis table, and unknown names are logged.
 */
#include "engine/input/input.hpp"

#include <set>

#include "engine/core/debug.hpp"
#include "engine/input/input_axes.hpp"
#include "engine/input/input_backend.hpp"

namespace engine {
namespace {

struct InputGlobals {
    InputState state;
    InputAxes axes;
    InputBackend* backend = nullptr;
    std::optional<Vector3> accelerationOverride;
    std::set<std::string, std::less<>> reportedNames;
    // While an overlay holds the focus the game reads `neutral` instead of `state`.
    const void* focusHolder = nullptr;
    // Set between ReleaseFocus and the next UpdateFocus: the holder is done, but the game still
    // reads the neutral state.
    bool focusReleased = false;
    InputState neutral;

    InputGlobals() { axes.SetTable(InputAxis::DefaultTable()); }
};

InputGlobals& G() {
    static InputGlobals g;
    return g;
}

// What the game's queries read.
const InputState& Reading() {
    return G().focusHolder ? G().neutral : G().state;
}

// SetAxes and Reset empty the set of reported names, so a name still missing from a new table is
// logged again.
void ReportUnknownAxis(std::string_view operation, std::string_view name) {
    // Once per name: a missing axis read every frame would flood the log.
    auto& names = G().reportedNames;
    if (names.find(name) != names.end()) return;
    names.emplace(name);
    Debug::LogError(std::string(operation) + ": input axis \"" + std::string(name) + "\" is not set up");
}

float AxisValue(std::string_view operation, std::string_view name, bool raw) {
    float v = 0.0f;
    if (!G().axes.Value(name, Reading(), raw, v)) ReportUnknownAxis(operation, name);
    return v;
}

bool ButtonValue(std::string_view operation, std::string_view name, InputAxes::Edge edge) {
    bool b = false;
    if (!G().axes.Button(name, Reading(), edge, b)) ReportUnknownAxis(operation, name);
    return b;
}

bool IsMouseButton(int button) {
    return button >= 0 && button < KeyCodes::MouseButtons;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return Reading().KeyHeld(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Reading().KeyPressed(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Reading().KeyReleased(key);
}
bool Input::anyKey() {
    return Reading().AnyKeyHeld();
}
bool Input::anyKeyDown() {
    return Reading().AnyKeyPressed();
}

bool Input::GetButton(std::string_view n) {
    return ButtonValue("GetButton", n, InputAxes::Edge::Held);
}
bool Input::GetButtonDown(std::string_view n) {
    return ButtonValue("GetButtonDown", n, InputAxes::Edge::Pressed);
}
bool Input::GetButtonUp(std::string_view n) {
    return ButtonValue("GetButtonUp", n, InputAxes::Edge::Released);
}
float Input::GetAxis(std::string_view n) {
    return AxisValue("GetAxis", n, false);
}
float Input::GetAxisRaw(std::string_view n) {
    return AxisValue("GetAxisRaw", n, true);
}

void Input::SetAxes(std::vector<InputAxis> table) {
    G().axes.SetTable(std::move(table));
    G().reportedNames.clear();
}

const std::vector<InputAxis>& Input::axes() {
    return G().axes.table();
}
bool Input::HasAxis(std::string_view n) {
    return G().axes.Has(n);
}

// An empty slot keeps its place as an empty string, so the index stays the slot number: a pad in
// slot 0 and nothing in slot 1 give the pad's name, "", then "Keyboard" if keyboardAsJoystick is
// set.
std::vector<std::string> Input::GetJoystickNames() {
    const InputState& s = G().state;
    std::vector<std::string> names;
    for (int slot = 0; slot < s.joystickSlots(); ++slot) {
        const JoystickInfo* info = s.Joystick(slot);
        names.push_back(info ? info->name : std::string());
    }
    if (keyboardAsJoystick) names.emplace_back("Keyboard");
    return names;
}

const std::vector<JoystickEvent>& Input::joystickEvents() {
    return G().state.joystickEvents();
}

int Input::touchCount() {
    return Reading().touchCount();
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Debug::LogError("GetTouch: index " + std::to_string(index) + " is out of range (touchCount " +
                        std::to_string(touchCount()) + ")");
        return Touch{};
    }
    return Reading().GetTouch(index);
}

namespace {

// The release frame counts as active too, or GetPointer could never report the Ended phase.
bool MousePointerActive() {
    const InputState& s = Reading();
    return Input::simulateTouchWithMouse && (s.KeyHeld(KeyCode::Mouse0) || s.KeyReleased(KeyCode::Mouse0));
}

}  // namespace

int Input::pointerCount() {
    return touchCount() + (MousePointerActive() ? 1 : 0);
}

// Touches come first and the mouse takes the index after them: with two touches it is pointer 2.
// Its delta is zero on the press frame, so the jump to the click is not taken for a drag. If press
// and release fall in one frame, the button is no longer held and the phase is Ended.
Touch Input::GetPointer(int index) {
    if (index >= 0 && index < touchCount()) return Reading().GetTouch(index);
    if (index == touchCount() && MousePointerActive()) {
        const InputState& s = Reading();
        Touch t;
        t.fingerId = -1;
        t.position = s.mousePosition();
        bool pressed = s.KeyPressed(KeyCode::Mouse0), held = s.KeyHeld(KeyCode::Mouse0);
        t.deltaPosition = pressed ? Vector2::zero() : s.mouseDelta();
        if (pressed && held) {
            t.phase = TouchPhase::Began;
        } else if (!held) {
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = t.deltaPosition == Vector2::zero() ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        return t;
    }
    Debug::LogError("GetPointer: index " + std::to_string(index) + " is out of range");
    return Touch{};
}

// Read from the real state, so the position stays current while an overlay holds the focus; the
// buttons and the wheel go through Reading.
Vector3 Input::mousePosition() {
    return Vector3(G().state.mousePosition());
}
Vector2 Input::mouseScrollDelta() {
    return Reading().mouseScrollDelta();
}
bool Input::mousePresent() {
    return G().state.mousePresent();
}
bool Input::GetMouseButton(int b) {
    return IsMouseButton(b) && GetKey(KeyCodes::Mouse(b));
}
bool Input::GetMouseButtonDown(int b) {
    return IsMouseButton(b) && GetKeyDown(KeyCodes::Mouse(b));
}
bool Input::GetMouseButtonUp(int b) {
    return IsMouseButton(b) && GetKeyUp(KeyCodes::Mouse(b));
}

Vector3 Input::acceleration() {
    return G().accelerationOverride ? *G().accelerationOverride : G().state.acceleration();
}

// The override replaces the device's reading until an empty optional is passed or Reset is called.
void Input::OverrideAcceleration(std::optional<Vector3> reading) {
    G().accelerationOverride = reading;
}

// Only the first slot with a named joystick is tried. If that one has no rumble the result is
// false, even when a later slot has it.
bool Input::RumbleMainController(float low, float high, int milliseconds) {
    const InputState& s = G().state;
    for (int slot = 0; slot < s.joystickSlots(); ++slot) {
        const JoystickInfo* info = s.Joystick(slot);
        if (!info || info->name.empty()) continue;
        return info->hasRumble && G().backend && G().backend->Rumble(slot, low, high, milliseconds);
    }
    return false;
}

// A new holder takes over from one that has not let go, and the neutral state stays as it is. A
// capture after ReleaseFocus but before UpdateFocus cancels the release; the game was still cut
// off, so it is not shown the letting go again.
void Input::CaptureFocus(const void* holder) {
    InputGlobals& g = G();
    if (!holder) return;
    if (g.focusHolder && !g.focusReleased) {
        g.focusHolder = holder;
        return;
    }
    const bool wasNeutral = g.focusHolder != nullptr;
    g.focusHolder = holder;
    g.focusReleased = false;
    // Taken from the game: what it saw held is let go now.
    if (!wasNeutral) g.neutral = g.state.WithNothingHeld(true);
}

// Only the present holder can release: if A captures and then B, a release by A does nothing.
void Input::ReleaseFocus(const void* holder) {
    InputGlobals& g = G();
    // Kept to the end of the frame, so no key or click the holder took reaches the game.
    if (holder && g.focusHolder == holder) g.focusReleased = true;
}

bool Input::focusCaptured() {
    return G().focusHolder != nullptr;
}

// Ends a released capture, after which Reading returns to the real state; otherwise it rebuilds
// the neutral copy from the present input.
void Input::UpdateFocus() {
    InputGlobals& g = G();
    if (!g.focusHolder) return;
    if (g.focusReleased) {
        g.focusHolder = nullptr;
        g.focusReleased = false;
        g.neutral = InputState{};
        return;
    }
    g.neutral = g.state.WithNothingHeld(false);
}

// The real state, whoever holds the focus. Resets assign into this same object, so a reference
// kept by a caller stays valid.
InputState& Input::state() {
    return G().state;
}
// The pointer is kept but not owned. Swapping one backend directly for another leaves the state
// and axis values alone; only a detach clears them.
void Input::SetBackend(InputBackend* backend) {
    InputGlobals& g = G();
    // A detached backend sends no more releases: what its devices held is let go.
    if (!backend && g.backend) {
        g.state = InputState{};
        g.axes.ResetValues();
    }
    g.backend = backend;
}
void Input::UpdateAxes(float dt) {
    G().axes.Update(Reading(), dt);
}

// Restores the defaults of everything here except the backend, which stays attached.
void Input::Reset() {
    InputGlobals& g = G();
    g.state = InputState{};
    g.focusHolder = nullptr;
    g.focusReleased = false;
    g.neutral = InputState{};
    g.axes.SetTable(InputAxis::DefaultTable());
    g.accelerationOverride.reset();
    g.reportedNames.clear();
    keyboardAsJoystick = true;
    simulateTouchWithMouse = true;
}

}  // namespace engine
