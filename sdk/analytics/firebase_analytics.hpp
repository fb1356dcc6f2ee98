#pragma once
// The analytics SDK's reporting calls: events with parameters, the current
// screen, the user id and user properties, and collection on or off. Every
// call becomes a line of the analytics journal. Calls before the app is
// ready are dropped with a logged error, as the real SDK refuses them.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

struct Parameter {
    std::string Name;
    std::variant<std::string, std::int64_t, double> Value;

    Parameter(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}
    Parameter(std::string name, std::int64_t value) : Name(std::move(name)), Value(value) {}
    Parameter(std::string name, double value) : Name(std::move(name)), Value(value) {}
};

class FirebaseAnalytics {
public:
    // The SDK's predefined event for the app coming to the foreground.
    static constexpr const char* EventAppOpen = "app_open";

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void SetCurrentScreen(const std::string& screenName, const std::string& screenClass);
    static void SetUserId(const std::string& userId);
    static void SetUserProperty(const std::string& name, const std::string& value);
    // Off: events, screens and properties are no longer recorded.
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool IsCollectionEnabled();

    // Collection back on (tests).
    static void Reset();
};

}  // namespace sdk
