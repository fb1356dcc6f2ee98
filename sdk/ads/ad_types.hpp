#pragma once
// The value types of the mobile-ads SDK stand-in: sizes in density points,
// anchored positions, requests, errors, rewards and the start-up status.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

// Anchored places for a banner view on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

const char* ToString(AdPosition position);

// A banner's size in density-independent points (1/160 inch). The smart
// banner is as wide as the screen and as high as its screen class asks.
class AdSize {
public:
    enum class Type { SmartBanner, Standard, MediumRectangle, Custom };

    static const AdSize SmartBanner;
    static const AdSize Banner;           // 320 x 50
    static const AdSize MediumRectangle;  // 300 x 250

    AdSize(int width, int height) : type(Type::Custom), width(width), height(height) {}

    Type GetType() const { return type; }
    int Width() const { return width; }
    int Height() const { return height; }
    // The size on a screen of that many points; the smart banner adapts.
    std::pair<float, float> PointsOn(float screenWidthPoints, float screenHeightPoints) const;

    friend bool operator==(const AdSize& a, const AdSize& b) {
        return a.type == b.type && a.width == b.width && a.height == b.height;
    }
    std::string ToString() const;

private:
    AdSize(Type type, int width, int height) : type(type), width(width), height(height) {}
    Type type;
    int width;
    int height;
};

// What one load asks for. Built with AdRequest::Builder.
struct AdRequest {
    std::map<std::string, std::string> Extras;
    std::vector<std::string> TestDevices;
    bool TagForChildDirectedTreatment = false;

    class Builder;
};

class AdRequest::Builder {
public:
    Builder& AddExtra(const std::string& key, const std::string& value);
    Builder& AddTestDevice(const std::string& deviceId);
    Builder& TagForChildDirectedTreatment(bool tag);
    AdRequest Build() const { return request; }

private:
    AdRequest request;
};

// Why a load or a show failed.
struct AdErrorEventArgs {
    std::string Message;
};

struct Reward {
    std::string Type;
    double Amount = 0.0;
};

struct AdapterStatus {
    enum class State { NotReady, Ready };
    State InitializationState = State::NotReady;
    std::string Description;
    int Latency = 0;  // milliseconds the adapter took to start
};

// What initialisation hands its completion callback.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> AdapterStatusMap;
};

}  // namespace sdk
