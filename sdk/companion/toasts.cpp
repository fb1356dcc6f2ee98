/*
 * Logs each toast, appends it to a history and works out visibility from the clock when asked, so
 * no timer is needed. Only the newest toast can be visible; Hide sets a flag that the next Show
 * clears, and leaves the history alone.
 */
#include "sdk/companion/toasts.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"

namespace sdk {
namespace {

struct ToastState {
    std::vector<Toast> shown;
    bool hidden = true;
};

ToastState& State() {
    static ToastState s;
    return s;
}

}  // namespace

void Toasts::Show(const JavaObject& context, const std::string& text, int duration) {
    CompanionLibrary::Record("Toasts", "Show",
                             {context ? "context" : "null", text, std::to_string(duration)});
    engine::Debug::Log("Toast: " + text);
    State().shown.push_back({text, duration, engine::Time::realtimeSinceStartupAsDouble()});
    State().hidden = false;
}

void Toasts::Hide() {
    CompanionLibrary::Record("Toasts", "Hide", {});
    State().hidden = true;
}

std::optional<Toast> Toasts::Visible() {
    const ToastState& s = State();
    if (s.hidden || s.shown.empty()) return std::nullopt;
    const Toast& last = s.shown.back();
    // A toast shown at 10.0 is visible up to but not including 12.0; its Duration plays no part.
    if (engine::Time::realtimeSinceStartupAsDouble() - last.ShownAt >= VisibleSeconds) return std::nullopt;
    return last;
}

std::vector<Toast> Toasts::Shown() {
    return State().shown;
}

void Toasts::Clear() {
    State() = ToastState{};
}

}  // namespace sdk
