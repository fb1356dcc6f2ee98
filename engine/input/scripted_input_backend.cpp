/*
 * Builder calls queue closures in a multimap keyed by frame, and Poll runs the due ones against
 * the InputState. The input helpers all go through Do, which stamps an action with the frame At
 * last chose, so chained calls share a frame until At moves it. The polled counter names the frame
 * the next Poll will serve. Joystick slots are handed out only when a connect action runs, and
 * Rumble answers from what those actions recorded.
 */
#include "engine/input/scripted_input_backend.hpp"

#include <algorithm>

namespace engine {

ScriptedInputBackend& ScriptedInputBackend::At(long long frame) {
    // With three polls done, At(1) gives 3, the next frame to be served.
    cursor = std::max(frame, polled);
    return *this;
}

ScriptedInputBackend& ScriptedInputBackend::Do(std::function<void(InputState&)> action) {
    // Clamped again because polls may have passed since At was called. Equal keys keep their
    // insertion order in a multimap.
    timeline.emplace(std::max(cursor, polled), std::move(action));
    return *this;
}

ScriptedInputBackend& ScriptedInputBackend::Key(KeyCode key, bool down) {
    return Do([key, down](InputState& s) { s.SetKey(key, down); });
}

ScriptedInputBackend& ScriptedInputBackend::ConnectJoystick(std::string name, bool hasRumble) {
    // The action holds this, so the backend must stay at the same address while it is pending.
    return Do([this, name = std::move(name), hasRumble](InputState& s) {
        JoystickInfo info;
        info.name = name;
        info.controllerName = name;
        info.type = "scripted";
        info.hasRumble = hasRumble;
        int slot = s.ConnectJoystick(info);
        // Slot 2 on an empty vector grows it to three entries, the skipped ones false.
        if (static_cast<int>(rumbleSlots.size()) <= slot)
            rumbleSlots.resize(static_cast<std::size_t>(slot) + 1);
        rumbleSlots[static_cast<std::size_t>(slot)] = hasRumble;
    });
}

ScriptedInputBackend& ScriptedInputBackend::DisconnectJoystick(int slot) {
    return Do([slot](InputState& s) { s.DisconnectJoystick(slot); });
}

ScriptedInputBackend& ScriptedInputBackend::JoystickButton(int slot, int button, bool down) {
    return Do([=](InputState& s) { s.SetJoystickButton(slot, button, down); });
}

ScriptedInputBackend& ScriptedInputBackend::JoystickAxis(int slot, int axis, float value) {
    return Do([=](InputState& s) { s.SetJoystickAxis(slot, axis, value); });
}

ScriptedInputBackend& ScriptedInputBackend::TouchDown(int finger, Vector2 p) {
    return Do([=](InputState& s) { s.TouchDown(finger, p); });
}

ScriptedInputBackend& ScriptedInputBackend::TouchMove(int finger, Vector2 p) {
    return Do([=](InputState& s) { s.TouchMove(finger, p); });
}

ScriptedInputBackend& ScriptedInputBackend::TouchUp(int finger, Vector2 p) {
    return Do([=](InputState& s) { s.TouchUp(finger, p); });
}

ScriptedInputBackend& ScriptedInputBackend::TouchCancel(int finger) {
    return Do([=](InputState& s) { s.TouchCancel(finger); });
}

ScriptedInputBackend& ScriptedInputBackend::MouseMove(Vector2 p) {
    return Do([=](InputState& s) { s.SetMousePosition(p); });
}

ScriptedInputBackend& ScriptedInputBackend::MouseButton(int button, bool down) {
    return Do([=](InputState& s) { s.SetKey(KeyCodes::Mouse(button), down); });
}

ScriptedInputBackend& ScriptedInputBackend::Scroll(Vector2 delta) {
    return Do([=](InputState& s) { s.AddMouseScroll(delta); });
}

ScriptedInputBackend& ScriptedInputBackend::Acceleration(Vector3 g) {
    return Do([=](InputState& s) { s.SetAcceleration(g); });
}

void ScriptedInputBackend::Poll(InputState& state) {
    // Events added by an action for this same frame run too.
    while (!timeline.empty() && timeline.begin()->first <= polled) {
        // The entry leaves the map before it runs, because the action may itself change the
        // timeline.
        auto action = std::move(timeline.begin()->second);
        timeline.erase(timeline.begin());
        action(state);
    }
    // Raised only after the loop, so Next() inside an action still means the current frame.
    ++polled;
}

bool ScriptedInputBackend::Rumble(int slot, float low, float high, int milliseconds) {
    if (slot < 0 || slot >= static_cast<int>(rumbleSlots.size()) ||
        !rumbleSlots[static_cast<std::size_t>(slot)])
        return false;
    rumbleCalls.push_back({slot, low, high, milliseconds});
    return true;
}

}  // namespace engine
