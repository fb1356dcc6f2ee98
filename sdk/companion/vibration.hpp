#pragma once
// com.zelkin.zelkincore.Vibration for the desktop: the main controller
// rumbles when a pad with rumble is connected; without one nothing happens
// and nothing is reported as an error.
#include <cstdint>

#include "sdk/companion/companion_library.hpp"

namespace sdk {

class Vibration {
public:
    // A short tick for presses, whatever the type.
    static constexpr int HapticMilliseconds = 15;
    static constexpr float HapticStrength = 0.35f;

    static void DoHapticFeedback(const JavaObject& activity, const JavaObject& context, int type);
    // Amplitude 1..255.
    static void DoVibrate(const JavaObject& context, std::int64_t milliseconds, int amplitude);
    static void StopVibrate();
    // Whether the last request reached a pad (tests).
    static bool LastReachedPad();
};

}  // namespace sdk
