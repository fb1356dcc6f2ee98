#pragma once
// Raw input with the original engine's names: keys, named axes, joysticks,
// touches, the mouse and the device's acceleration. Main thread only; the
// values change once a frame, at the start of the frame (InputModule).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_axis.hpp"
#include "engine/input/input_state.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/touch.hpp"
#include "engine/math/vector2.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class InputBackend;

class Input {
public:
    // Held this frame / pressed this frame / released this frame. Joystick
    // button codes read the pads.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // The positive buttons of the named axes. An unknown name is logged and
    // reads false.
    static bool GetButton(std::string_view axisName);
    static bool GetButtonDown(std::string_view axisName);
    static bool GetButtonUp(std::string_view axisName);
    // Smoothed / unsmoothed value of the named axes, -1..1 for keys and
    // sticks. An unknown name is logged (once) and reads 0.
    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName);
    static void SetAxes(std::vector<InputAxis> table);
    static const std::vector<InputAxis>& axes();
    static bool HasAxis(std::string_view axisName);

    // One name per joystick slot, exactly as the device reports it; a slot
    // whose pad was removed reads "". When keyboardAsJoystick is set, a last
    // entry "Keyboard" stands for the keyboard.
    static std::vector<std::string> GetJoystickNames();
    // Pads connected or removed this frame.
    static const std::vector<JoystickEvent>& joystickEvents();
    static inline bool keyboardAsJoystick = true;

    // Real touches only; the mouse is never one.
    static int touchCount();
    // An index outside 0..touchCount-1 is logged and gives an empty touch.
    static Touch GetTouch(int index);
    static bool touchSupported() { return true; }

    // Pointers for the interface: the touches, then the mouse (fingerId -1)
    // while its left button is down or released this frame, when
    // simulateTouchWithMouse is set.
    static int pointerCount();
    static Touch GetPointer(int index);
    static inline bool simulateTouchWithMouse = true;

    // Pixels, y up, z 0.
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Gravity in g along the device's axes: (0, 0, -1) lying face up.
    static Vector3 acceleration();
    // Tests: a reading that wins over the device's until cleared.
    static void OverrideAcceleration(std::optional<Vector3> reading);

    // Rumbles the main pad (the first connected one with a name); false when
    // there is none or it has no rumble. Strengths 0..1.
    static bool RumbleMainController(float lowFrequency, float highFrequency, int milliseconds);

    // A modal overlay (a full-screen advert) takes the input's focus: until the
    // frame after it lets go, every reading above sees nothing held, as after a
    // focus loss (what was held is released once), while pads stay connected and
    // the mouse keeps its place. The holder reads the real input through state().
    // A second holder takes the focus over; letting go is only the holder's.
    static void CaptureFocus(const void* holder);
    static void ReleaseFocus(const void* holder);
    static bool focusCaptured();
    // Once a frame after the devices were read (InputModule): renews what a
    // captured focus shows and ends a released one.
    static void UpdateFocus();

    // Engine side: the state backends write, the backend in use and the
    // per-frame step of the axes.
    static InputState& state();
    // Detaching (nullptr) releases every key, button, touch and axis.
    static void SetBackend(InputBackend* backend);
    static void UpdateAxes(float unscaledDeltaTime);
    // Everything back to start-up: no devices, the default axis table.
    static void Reset();
};

}  // namespace engine
