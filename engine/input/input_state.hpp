#pragma once
// The raw state of every input device for the current frame. Backends write
// it between NewFrame and the frame's reads; engine::Input reads it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/button_set.hpp"
#include "engine/input/joystick_layout.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/touch.hpp"
#include "engine/math/vector2.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

// What a backend knows about a connected pad.
struct JoystickInfo {
    std::string name;            // the joystick name, reported to the game as is
    std::string controllerName;  // the mapping database's label, for logs only
    std::string type;            // e.g. "Xbox 360", "PS4", "unknown"
    std::string guid;
    std::uint16_t vendor = 0, product = 0;
    bool hasRumble = false;
};

struct JoystickEvent {
    bool connected = false;
    int slot = 0;  // 0-based; joystick number slot + 1
    std::string name;
};

class InputState {
public:
    InputState();

    // Start of a frame: edges cleared, ended touches dropped, the others
    // made stationary, mouse movement zeroed.
    void NewFrame();

    // Keyboard keys and mouse buttons (joystick codes go through the pad).
    void SetKey(KeyCode key, bool down);
    bool KeyHeld(KeyCode key) const;
    bool KeyPressed(KeyCode key) const;
    bool KeyReleased(KeyCode key) const;
    bool AnyKeyHeld() const;
    bool AnyKeyPressed() const;

    // Pads occupy slots. A disconnected pad leaves its slot with an empty
    // name (the game sees "" at its index) until another pad takes it.
    int ConnectJoystick(const JoystickInfo& info);
    void DisconnectJoystick(int slot);
    void SetJoystickButton(int slot, int button, bool down);
    void SetJoystickAxis(int slot, int axis, float value);
    // Every pad button up and axis centred (focus loss).
    void NeutraliseJoysticks();
    int joystickSlots() const { return static_cast<int>(pads.size()); }
    bool JoystickConnected(int slot) const;
    const JoystickInfo* Joystick(int slot) const;  // null when empty or out of range
    float JoystickAxis(int slot, int axis) const;
    const std::vector<JoystickEvent>& joystickEvents() const { return events; }

    void SetMousePosition(Vector2 pixels);
    void AddMouseScroll(Vector2 delta) { scroll += delta; }
    void SetMousePresent(bool present) { hasMouse = present; }
    Vector2 mousePosition() const { return mouse; }
    Vector2 mouseDelta() const { return mouse - mouseAtFrameStart; }
    Vector2 mouseScrollDelta() const { return scroll; }
    bool mousePresent() const { return hasMouse; }

    // Fingers by the backend's own id.
    void TouchDown(std::int64_t id, Vector2 pixels);
    void TouchMove(std::int64_t id, Vector2 pixels);
    void TouchUp(std::int64_t id, Vector2 pixels);
    void TouchCancel(std::int64_t id);
    // Every finger canceled (focus loss).
    void CancelTouches();
    int touchCount() const { return static_cast<int>(touches.size()); }
    Touch GetTouch(int index) const;

    // This state with nothing held: keys, mouse buttons, pad buttons and axes up and no
    // fingers, the pads, the mouse's place and the acceleration kept. With `releaseEdges`
    // what was held shows as released this frame (as on focus loss), else there are no edges.
    InputState WithNothingHeld(bool releaseEdges) const;

    void SetAcceleration(Vector3 g) { accel = g; }
    Vector3 acceleration() const { return accel; }

private:
    struct Pad {
        JoystickInfo info;
        bool connected = false;
        ButtonSet buttons{JoystickLayout::Buttons};
        std::array<float, JoystickLayout::Axes> axes{};
    };
    struct Finger {
        std::int64_t id;
        Touch touch;
        Vector2 atFrameStart;
    };
    Finger* FindFinger(std::int64_t id);
    int FreeFingerId() const;
    bool PadButton(KeyCode key, bool (ButtonSet::*test)(int) const) const;

    ButtonSet keys{static_cast<int>(KeyCode::JoystickButton0)};
    std::vector<Pad> pads;
    std::vector<JoystickEvent> events;
    std::vector<Finger> touches;
    Vector2 mouse, mouseAtFrameStart, scroll;
    bool hasMouse = false;
    Vector3 accel{0.0f, 0.0f, -1.0f};
};

}  // namespace engine
