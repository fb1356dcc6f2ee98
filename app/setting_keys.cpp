#include "app/setting_keys.hpp"

#include <climits>

namespace app {

// Adding a setting is one line here: name, type and, for numbers, the range
// values are clamped to. Keep the lines sorted by name. See docs/settings.md.
const std::vector<engine::SettingKey>& SettingKeys() {
    using T = engine::SettingType;
    static const std::vector<engine::SettingKey> keys = {
        {"analytics.collector_batch_size", T::Int, 1, 1000},
        {"analytics.collector_url", T::Text},
        {"analytics.journal_file", T::Text},
        {"app.identifier", T::Text},
        {"app.version", T::Text},
        {"companion.attach_result", T::Int, INT_MIN, INT_MAX},
        {"companion.enabled", T::Bool},
        {"companion.installed_packages", T::Text},
        {"companion.launch_intent_extras", T::Text},
        {"firebase.dependency_status", T::Text},
        {"firebase.dynamic_link_base", T::Text},
        {"firebase.messaging.fault_message", T::Text},
        {"firebase.messaging.task_outcome", T::Text},
        {"firebase.server_key", T::Text},
        {"graphics.tier", T::Int, 0, 2},
        {"input.buttonMap", T::Text},
        {"input.keyboardAsJoystick", T::Bool},
        {"input.tilt", T::Text},
        {"input.tilt.degreesPerSecond", T::Float, 1, 3600},
        {"input.tilt.leftKey", T::Text},
        {"input.tilt.maxDegrees", T::Float, 1, 90},
        {"input.tilt.pitchDegrees", T::Float, -90, 90},
        {"input.tilt.rightKey", T::Text},
        {"save.iteration_limit", T::Int, 1, 1000000},
        {"save.scrambler_key", T::Text},
        {"share.enabled", T::Bool},
        {"share.open_mail_composer", T::Bool},
        {"ui.font.bold", T::Text},
        {"ui.font.regular", T::Text},
        {"window.fullscreen", T::Bool},
        {"window.height", T::Int, 240, 16384},
        {"window.vsync", T::Bool},
        {"window.width", T::Int, 320, 16384},
    };
    return keys;
}

}  // namespace app
