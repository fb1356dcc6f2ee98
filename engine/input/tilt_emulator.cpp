/*
 * Turns the mouse's position or two held keys into a roll angle and stores the matching gravity
 * vector in the input state as its acceleration. FromSettings builds a configured emulator, and
 * Update then advances it by one time step per call. The roll persists between calls, so key
 * movement builds on the previous step.
 */
#include "engine/input/tilt_emulator.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/math/mathf.hpp"
#include "engine/platform/settings.hpp"

namespace engine {
namespace {

KeyCode KeySetting(const char* key, KeyCode fallback) {
    if (!Settings::Has(key)) return fallback;
    KeyCode k = KeyCodes::FromName(Settings::GetString(key));
    if (k == KeyCode::None) {
        Debug::LogWarning(std::string("Tilt emulation: setting ") + key + " names no key; using " +
                          KeyCodes::Name(fallback));
        return fallback;
    }
    return k;
}

}  // namespace

TiltEmulator TiltEmulator::FromSettings() {
    TiltEmulator t;
    std::string mode = Settings::GetString("input.tilt", "keys");
    // An unknown mode only logs a warning, because the default member value is already Keys.
    if (mode == "off") {
        t.mode = Mode::Off;
    } else if (mode == "mouse") {
        t.mode = Mode::Mouse;
    } else if (mode != "keys") {
        Debug::LogWarning("Tilt emulation: setting input.tilt must be off, mouse or keys; using keys");
    }
    t.maxRollDegrees = Settings::GetFloat("input.tilt.maxDegrees", t.maxRollDegrees);
    t.pitchDegrees = Settings::GetFloat("input.tilt.pitchDegrees", t.pitchDegrees);
    t.keyDegreesPerSecond = Settings::GetFloat("input.tilt.degreesPerSecond", t.keyDegreesPerSecond);
    t.rollLeftKey = KeySetting("input.tilt.leftKey", t.rollLeftKey);
    t.rollRightKey = KeySetting("input.tilt.rightKey", t.rollRightKey);
    return t;
}

void TiltEmulator::Update(InputState& state, float dt, int screenWidth, bool inputTaken) {
    switch (mode) {
        case Mode::Off:
            // Returning here skips SetAcceleration, so the state keeps whatever reading it had.
            return;
        case Mode::Mouse:
            if (!inputTaken && state.mousePresent() && screenWidth > 0) {
                float across =
                    std::clamp(state.mousePosition().x / static_cast<float>(screenWidth), 0.0f, 1.0f);
                // Maps 0..1 to -max..max: with a 45 degree limit, three quarters across gives (1.5
                // - 1) * 45 = 22.5.
                roll = (across * 2.0f - 1.0f) * maxRollDegrees;
            }
            break;
        case Mode::Keys: {
            float target = 0.0f;
            if (!inputTaken && state.KeyHeld(rollRightKey)) target += maxRollDegrees;
            if (!inputTaken && state.KeyHeld(rollLeftKey)) target -= maxRollDegrees;
            // Both keys together cancel to a target of 0. At 90 degrees per second, a 0.1 s step
            // moves the roll at most 9 degrees.
            roll = Mathf::MoveTowards(roll, target, keyDegreesPerSecond * dt);
            break;
        }
    }
    state.SetAcceleration(Gravity(roll, pitchDegrees));
}

Vector3 TiltEmulator::Gravity(float rollDegrees, float pitchDegrees) {
    float r = rollDegrees * Mathf::Deg2Rad, p = pitchDegrees * Mathf::Deg2Rad;
    // The result has unit length for any angles. Roll 0 at pitch 30 gives about (0, -0.5, -0.87).
    return {std::sin(r), -std::cos(r) * std::sin(p), -std::cos(r) * std::cos(p)};
}

}  // namespace engine
