#pragma once
// A desktop stand-in for the phone's accelerometer: the mouse's horizontal
// position or two keys roll a device held with its screen leaning back, and
// the gravity vector of that posture becomes the acceleration reading.
#include "engine/input/input_state.hpp"
#include "engine/input/key_code.hpp"

namespace engine {

class TiltEmulator {
public:
    enum class Mode { Off, Mouse, Keys };

    Mode mode = Mode::Keys;
    float maxRollDegrees = 45.0f;  // mouse at an edge / key held fully
    float pitchDegrees = 30.0f;    // how far the screen leans back from flat
    KeyCode rollLeftKey = KeyCode::J;
    KeyCode rollRightKey = KeyCode::L;
    float keyDegreesPerSecond = 90.0f;  // keys roll toward the limit and back at this rate

    // "input.tilt" = off | mouse | keys, "input.tilt.maxDegrees",
    // "input.tilt.pitchDegrees", "input.tilt.leftKey", "input.tilt.rightKey"
    // (key names), "input.tilt.degreesPerSecond".
    static TiltEmulator FromSettings();

    // Writes the reading into the state (nothing when Off). screenWidth is in
    // the mouse's pixels. While an overlay has taken the input, what it takes
    // moves nothing: the keys read as released and the mouse leaves the roll.
    void Update(InputState& state, float unscaledDeltaTime, int screenWidth, bool inputTaken = false);
    float rollDegrees() const { return roll; }

    // Gravity along the device's axes for a roll (positive right) at a pitch.
    static Vector3 Gravity(float rollDegrees, float pitchDegrees);

private:
    float roll = 0.0f;
};

}  // namespace engine
