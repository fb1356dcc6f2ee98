/*
 * Turns a table of named entries into axis values and button tests read from an InputState.
 * SetTable stores the entries, indexes them by name and sizes the smoothed values to match, so it
 * comes before the rest. Update then moves the smoothed value of the key entries once a frame,
 * while joystick and mouse entries are computed from the state at each query. Value and Button
 * look up a name and combine its entries.
 */
#include "engine/input/input_axes.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.hpp"

namespace engine {
namespace {

// Rescaling avoids a jump at the edge: with dead 0.19, an input of 0.595 gives (0.595 - 0.19) /
// 0.81 = 0.5, and 1 stays 1. A dead of 1 or more would divide by zero or flip the sign, so such
// inputs pass through.
float ApplyDeadZone(float v, float dead) {
    float m = std::fabs(v);
    if (m < dead) return 0.0f;
    if (dead <= 0.0f || dead >= 1.0f) return v;
    return std::copysign((m - dead) / (1.0f - dead), v);
}

}  // namespace

void InputAxes::SetTable(std::vector<InputAxis> table) {
    entries = std::move(table);
    byName.clear();
    // Indices rather than pointers are kept, in table order, so they hold only for this table.
    for (std::size_t i = 0; i < entries.size(); ++i) byName[entries[i].name].push_back(i);
    ResetValues();
}

void InputAxes::ResetValues() {
    // Update and EntryValue index this by entry number without a check, so its size must equal
    // that of entries.
    smoothed.assign(entries.size(), 0.0f);
}

float InputAxes::KeyTarget(const InputAxis& a, const InputState& state) {
    auto held = [&state](KeyCode k) { return k != KeyCode::None && state.KeyHeld(k); };
    // Opposite keys held together cancel to 0, which Update treats like no key held.
    float target = 0.0f;
    if (held(a.positiveButton) || held(a.altPositiveButton)) target += 1.0f;
    if (held(a.negativeButton) || held(a.altNegativeButton)) target -= 1.0f;
    return target;
}

void InputAxes::Update(const InputState& state, float dt) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const InputAxis& a = entries[i];
        if (a.type != AxisType::KeyOrMouseButton) continue;
        float target = KeyTarget(a, state);
        float& v = smoothed[i];
        if (target != 0.0f) {
            // With v at -0.6 and target 1, v restarts from 0 and reaches 0.06 this step at
            // sensitivity 3 and dt 0.02, instead of first climbing back through the negatives.
            if (a.snap && v != 0.0f && (v > 0.0f) != (target > 0.0f)) v = 0.0f;
            v = Mathf::MoveTowards(v, target, a.sensitivity * dt);
        } else {
            v = Mathf::MoveTowards(v, 0.0f, a.gravity * dt);
        }
    }
}

float InputAxes::EntryValue(std::size_t i, const InputState& state, bool raw) const {
    const InputAxis& a = entries[i];
    float v = 0.0f;
    switch (a.type) {
        case AxisType::KeyOrMouseButton:
            v = raw ? KeyTarget(a, state) : smoothed[i];
            break;
        case AxisType::MouseMovement: {
            // The wheel is read from the scroll's y. Mouse values are not clamped, and sensitivity
            // applies even to raw reads.
            Vector2 d = a.axis == 2 ? state.mouseScrollDelta() : state.mouseDelta();
            float delta = a.axis == 0 ? d.x : d.y;
            v = ApplyDeadZone(delta, a.dead) * a.sensitivity;
            break;
        }
        case AxisType::JoystickAxis: {
            float best = 0.0f;
            for (int slot = 0; slot < state.joystickSlots(); ++slot) {
                // joyNum counts from 1 and slots from 0, so joyNum 2 reads slot 1.
                if (a.joyNum != 0 && slot != a.joyNum - 1) continue;
                float r = state.JoystickAxis(slot, a.axis);
                if (std::fabs(r) > std::fabs(best)) best = r;
            }
            v = ApplyDeadZone(best, a.dead);
            if (!raw) v = std::clamp(v * a.sensitivity, -1.0f, 1.0f);
            break;
        }
    }
    return a.invert ? -v : v;
}

// On an unknown name, out is left untouched. Inversion is applied before the comparison, and on
// equal magnitudes the earlier entry wins: keys at 1 beat a stick at -1 if listed first.
bool InputAxes::Value(std::string_view name, const InputState& state, bool raw, float& out) const {
    auto it = byName.find(name);
    if (it == byName.end()) return false;
    float best = 0.0f;
    for (std::size_t i : it->second) {
        float v = EntryValue(i, state, raw);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    out = best;
    return true;
}

bool InputAxes::Button(std::string_view name, const InputState& state, Edge edge, bool& out) const {
    auto it = byName.find(name);
    if (it == byName.end()) return false;
    // The entry's type is not looked at here; unset buttons are skipped so that None never counts
    // as a key.
    auto test = [&state, edge](KeyCode k) {
        if (k == KeyCode::None) return false;
        switch (edge) {
            case Edge::Held:
                return state.KeyHeld(k);
            case Edge::Pressed:
                return state.KeyPressed(k);
            case Edge::Released:
                return state.KeyReleased(k);
        }
        return false;
    };
    out = false;
    for (std::size_t i : it->second) {
        const InputAxis& a = entries[i];
        if (test(a.positiveButton) || test(a.altPositiveButton)) out = true;
    }
    return true;
}

}  // namespace engine
