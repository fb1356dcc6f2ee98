#pragma once
// Where raw input comes from: SDL devices on the desktop, a script in tests
// and the autopilot.
#include <string>

namespace engine {

class InputState;

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Once a frame, after InputState::NewFrame: apply what happened since the
    // last poll.
    virtual void Poll(InputState& state) = 0;
    // Rumbles the pad in `slot` (strengths 0..1). False when it has no rumble.
    virtual bool Rumble(int /*slot*/, float /*low*/, float /*high*/, int /*milliseconds*/) { return false; }
    virtual void Shutdown() {}
    // The device has a real accelerometer feeding the state's acceleration
    // (a tilt emulation then stays off).
    virtual bool HasAccelerometer() const { return false; }
};

}  // namespace engine
