#pragma once
// How the ad manager's log lines print values: booleans as "True"/"False",
// floats in their shortest form (10.0 prints as 10).
#include <charconv>
#include <string>

namespace game::ad_log_text {

inline std::string B(bool value) {
    return value ? "True" : "False";
}

inline std::string ShortestFloat(float value) {
    char buffer[32];
    auto [end, err] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return err == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace game::ad_log_text
