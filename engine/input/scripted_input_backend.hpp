#pragma once
// Input from a timeline, for tests and the autopilot. Events are scheduled
// by frame (the backend's poll count: 0 is the first frame) and applied at
// the start of that frame in the order they were added:
//
//   script.At(0).KeyDown(KeyCode::W).At(30).KeyUp(KeyCode::W);
//   script.At(5).ConnectJoystick("Xbox 360 Controller").JoystickAxis(0, JoystickLayout::LeftX, -1);
//
// Past frames mean the next one; Next() aims at the next poll.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/input_backend.hpp"
#include "engine/input/input_state.hpp"

namespace engine {

class ScriptedInputBackend : public InputBackend {
public:
    struct RumbleCall {
        int slot;
        float low, high;
        int milliseconds;
    };

    ScriptedInputBackend& At(long long frame);
    ScriptedInputBackend& Next() { return At(polled); }

    ScriptedInputBackend& KeyDown(KeyCode key) { return Key(key, true); }
    ScriptedInputBackend& KeyUp(KeyCode key) { return Key(key, false); }
    ScriptedInputBackend& Key(KeyCode key, bool down);
    // Connects a pad with this joystick name; it takes the first free slot.
    ScriptedInputBackend& ConnectJoystick(std::string name, bool hasRumble = false);
    ScriptedInputBackend& DisconnectJoystick(int slot);
    ScriptedInputBackend& JoystickButton(int slot, int button, bool down);
    ScriptedInputBackend& JoystickAxis(int slot, int axis, float value);
    // Fingers by the script's own numbers; positions in pixels, y up.
    ScriptedInputBackend& TouchDown(int finger, Vector2 position);
    ScriptedInputBackend& TouchMove(int finger, Vector2 position);
    ScriptedInputBackend& TouchUp(int finger, Vector2 position);
    ScriptedInputBackend& TouchCancel(int finger);
    ScriptedInputBackend& MouseMove(Vector2 position);
    ScriptedInputBackend& MouseButton(int button, bool down);
    ScriptedInputBackend& Scroll(Vector2 delta);
    ScriptedInputBackend& Acceleration(Vector3 gravity);
    // Anything else a test needs at that frame.
    ScriptedInputBackend& Do(std::function<void(InputState&)> action);

    void Poll(InputState& state) override;
    bool Rumble(int slot, float low, float high, int milliseconds) override;

    long long framesPolled() const { return polled; }
    bool finished() const { return timeline.empty(); }
    const std::vector<RumbleCall>& rumbles() const { return rumbleCalls; }

private:
    std::multimap<long long, std::function<void(InputState&)>> timeline;
    long long cursor = 0;
    long long polled = 0;
    std::vector<RumbleCall> rumbleCalls;
    std::vector<bool> rumbleSlots;
};

}  // namespace engine
