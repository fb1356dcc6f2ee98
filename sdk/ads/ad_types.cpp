/*
 * Defines the preset banner sizes, resolves a size against a given screen, names positions and
 * sizes as text, and fills an ad request through builder calls that return the builder for
 * chaining.
 */
#include "sdk/ads/ad_types.hpp"

namespace sdk {

// Stored as 0 by 0 because PointsOn derives the real extent from the screen.
const AdSize AdSize::SmartBanner(AdSize::Type::SmartBanner, 0, 0);
const AdSize AdSize::Banner(AdSize::Type::Standard, 320, 50);
const AdSize AdSize::MediumRectangle(AdSize::Type::MediumRectangle, 300, 250);

const char* ToString(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

// Fixed sizes ignore the screen. A smart banner on 800 x 600 points becomes 800 x 50; both height
// bounds are inclusive, so a screen exactly 400 high gets 32.
std::pair<float, float> AdSize::PointsOn(float screenWidthPoints, float screenHeightPoints) const {
    if (type != Type::SmartBanner) return {static_cast<float>(width), static_cast<float>(height)};
    // The smart banner's height follows the screen's height class.
    const float h = screenHeightPoints <= 400.0f ? 32.0f : (screenHeightPoints <= 720.0f ? 50.0f : 90.0f);
    return {screenWidthPoints, h};
}

std::string AdSize::ToString() const {
    switch (type) {
        case Type::SmartBanner:
            return "SmartBanner";
        case Type::Standard:
            return "Banner";
        case Type::MediumRectangle:
            return "MediumRectangle";
        case Type::Custom:
            break;
    }
    // Custom sizes have no name and show their numbers: 468 by 60 gives "468x60".
    return std::to_string(width) + "x" + std::to_string(height);
}

AdRequest::Builder& AdRequest::Builder::AddExtra(const std::string& key, const std::string& value) {
    // A repeated key replaces the earlier value, whereas AddTestDevice keeps duplicates.
    request.Extras[key] = value;
    return *this;
}

AdRequest::Builder& AdRequest::Builder::AddTestDevice(const std::string& deviceId) {
    request.TestDevices.push_back(deviceId);
    return *this;
}

AdRequest::Builder& AdRequest::Builder::TagForChildDirectedTreatment(bool tag) {
    request.TagForChildDirectedTreatment = tag;
    return *this;
}

}  // namespace sdk
