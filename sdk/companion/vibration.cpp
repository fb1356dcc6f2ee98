/*
 * Turns haptic and vibration calls into rumble on the main controller, passing the same strength
 * twice. Each request records its call, then overwrites the one shared result that LastReachedPad
 * returns; stopping is a request too.
 */
#include "sdk/companion/vibration.hpp"

#include <algorithm>
#include <limits>

#include "engine/input/input.hpp"

namespace sdk {
namespace {

bool& Reached() {
    static bool reached = false;
    return reached;
}

// Clamped before narrowing, so 3000000000 becomes 2147483647 instead of wrapping, and a negative
// time becomes 0.
int ClampMilliseconds(std::int64_t ms) {
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<int>::max()));
}

}  // namespace

void Vibration::DoHapticFeedback(const JavaObject& activity, const JavaObject& context, int type) {
    CompanionLibrary::Record(
        "Vibration", "DoHapticFeedback",
        {activity ? "activity" : "null", context ? "context" : "null", std::to_string(type)});
    Reached() = engine::Input::RumbleMainController(HapticStrength, HapticStrength, HapticMilliseconds);
}

void Vibration::DoVibrate(const JavaObject& context, std::int64_t milliseconds, int amplitude) {
    CompanionLibrary::Record(
        "Vibration", "DoVibrate",
        {context ? "context" : "null", std::to_string(milliseconds), std::to_string(amplitude)});
    // Maps 0 to 255 onto 0 to 1: 51 gives 0.2, and 300 is held at 1.
    const float strength = static_cast<float>(std::clamp(amplitude, 0, 255)) / 255.0f;
    Reached() = engine::Input::RumbleMainController(strength, strength, ClampMilliseconds(milliseconds));
}

void Vibration::StopVibrate() {
    CompanionLibrary::Record("Vibration", "StopVibrate", {});
    Reached() = engine::Input::RumbleMainController(0.0f, 0.0f, 0);
}

bool Vibration::LastReachedPad() {
    return Reached();
}

}  // namespace sdk
