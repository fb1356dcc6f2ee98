/*
 * Builds the speed and mileage texts, with bracket tags for bold, colour and superscript.
 */
#include "game/ui/label_text.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace game {

// The sign goes before the rounding: -12.7 gives 13, 2.5 gives 2 and 3.5 gives 4.
std::string SpeedLabelText(float SpeedMph) {
    // nearbyint keeps the default round-to-nearest-even mode.
    const long mph = static_cast<long>(std::nearbyint(std::fabs(static_cast<double>(SpeedMph))));
    return "[b]Speed:[/b] " + std::to_string(mph) + " mph";
}

std::string GeneralFloatText(float value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer.data(), result.ptr);
}

std::string MilesDrivenText(float TotalMiles, float SessionMiles) {
    return "[FFEE00][b]" + GeneralFloatText(TotalMiles) + "[/b][-] total miles driven\n[sup][FFBB00]" +
           GeneralFloatText(SessionMiles) + "[-] this session[/sup]";
}

}  // namespace game
