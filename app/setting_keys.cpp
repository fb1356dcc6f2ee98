/*
 * Holds the table of setting names the program knows, each with its type and, for numbers, its
 * limits. The program's start hands it to engine::Settings before settings.json is loaded and
 * before the --set pairs are applied, so both sources meet the same table. Code elsewhere reads
 * the values by these names, as AutopilotRun::Attach does with the autopilot ones, so a renamed
 * line needs the same change at its readers.
 */
#include "app/setting_keys.hpp"

#include <climits>

namespace app {

// Adding a setting is one line here: name, type and, for numbers, the range
// values are clamped to. Keep the lines sorted by name. See docs/settings.md.
const std::vector<engine::SettingKey>& SettingKeys() {
    using T = engine::SettingType;
    // Built on the first call and kept until the program ends. The two numbers are the lowest and
    // highest value: a graphics.tier of 7 becomes 2, and a window.width of 100 becomes 320. Text
    // and Bool lines have none, and INT_MIN to INT_MAX leaves an Int its whole range. A range has
    // to include the special values its readers use: autopilot.start_fuel begins at -1 because
    // Attach takes -1 as its default, and a lower limit of 0 would make that value impossible to
    // set.
    static const std::vector<engine::SettingKey> keys = {
        {"ads.app_id", T::Text},
        {"ads.banner_id", T::Text},
        {"ads.child_directed", T::Bool},
        {"ads.debug_logging", T::Bool},
        {"ads.enabled", T::Bool},
        {"ads.failure_message", T::Text},
        {"ads.fill_rate", T::Float, 0, 1},
        {"ads.init_latency", T::Float, 0, 60},
        {"ads.interstitial_id", T::Text},
        {"ads.interstitial_seconds", T::Float, 0.1, 600},
        {"ads.latency", T::Float, 0, 60},
        {"ads.mediation_unit_id", T::Text},
        {"ads.network_error_message", T::Text},
        {"ads.network_reachable", T::Bool},
        {"ads.reward_close_seconds", T::Float, 0, 600},
        {"ads.reward_id", T::Text},
        {"ads.reward_seconds", T::Float, 0, 600},
        {"ads.seed", T::Int, INT_MIN, INT_MAX},
        {"ads.show_preloaded_banner", T::Bool},
        {"ads.test_device_ids", T::Text},
        {"ads.test_mode", T::Bool},
        {"analytics.collector_batch_size", T::Int, 1, 1000},
        {"analytics.collector_url", T::Text},
        {"analytics.journal_file", T::Text},
        {"app.identifier", T::Text},
        {"app.version", T::Text},
        {"audio.master_volume", T::Int, 0, 100},
        {"autopilot.first_pause", T::Float, 0, 100000},
        {"autopilot.map", T::Int, 0, 1},
        {"autopilot.start_fuel", T::Float, -1, 1000},
        {"camera.avoid_walls", T::Bool},
        {"camera.highlight_vehicle", T::Bool},
        {"companion.attach_result", T::Int, INT_MIN, INT_MAX},
        {"companion.enabled", T::Bool},
        {"companion.installed_packages", T::Text},
        {"companion.launch_intent_extras", T::Text},
        {"controls.method", T::Text},
        {"controls.right_handed", T::Bool},
        {"firebase.dependency_status", T::Text},
        {"firebase.dynamic_link_base", T::Text},
        {"firebase.messaging.fault_message", T::Text},
        {"firebase.messaging.task_outcome", T::Text},
        {"firebase.server_key", T::Text},
        {"game.android_tv", T::Bool},
        {"game.developer_name", T::Text},
        {"game.maker_site", T::Text},
        {"game.store_host", T::Text},
        {"graphics.tier", T::Int, 0, 2},
        {"ias.caFile", T::Text},
        {"ias.server", T::Text},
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
    // The reference stays valid after the call, since the table is static.
    return keys;
}

}  // namespace app
