#pragma once
// The only way the game reports analytics: events, screens, user
// properties, errors and exceptions. Names and values are brought to the
// service's limits, reserved event names are refused in debug mode, and
// every call made before the SDK is ready waits in FirebaseManager's queue.
#include <array>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/component.hpp"
#include "game/platform/initialised_event.hpp"

namespace game {

class FirebaseAnalyticsManager : public engine::Component {
public:
    enum class FormatType {
        EventName = 0,
        EventParameterName = 1,
        EventParameterValue = 2,
        UserPropertyName = 3,
        UserPropertyValue = 4,
    };

    // Tested in this order; a name containing one of them is refused.
    static constexpr std::array<const char*, 14> ReservedNames = {
        "app_clear_data",
        "app_uninstall",
        "app_update",
        "error",
        "first_open",
        "first_visit",
        "in_app_purchase",
        "notification_dismiss",
        "notification_foreground",
        "notification_open",
        "notification_receive",
        "os_update",
        "session_start",
        "user_engagement",
    };

    static void SetUserId(const std::string& userId);
    static void LogEvent(const std::string& eventName);
    // One parameter named by the value, with an empty value.
    static void LogEvent(const std::string& eventCategory, const std::string& eventValue);
    static void LogEvent(const std::string& eventCategory, const std::string& eventLabel,
                         const std::string& eventValue);
    static void LogEvent(const std::string& eventCategory, const std::string& eventLabel, int eventValue);
    static void LogEvent(const std::string& eventCategory, const std::string& eventLabel, float eventValue);
    static void LogEvent(const std::string& eventCategory, const std::string& eventLabel,
                         std::int64_t eventValue);
    static void LogScreen(const std::string& screenName);
    static void LogError(const std::string& errorMessage);
    static void LogException(const std::exception& exception);
    static void SetUserProperty(const std::string& propertyName, const std::string& propertyValue);
    static void SetAnalyticsEnabled(bool wantEnabled);
    static void SetCrashlyticsEnabled(bool wantEnabled);

    // Spaces become "_", the text is lowercased and cut to the type's limit.
    static std::string FixFormatting(const std::string& input, FormatType type);
    static std::size_t MaxLength(FormatType type);
    // Only in debug mode: true (and logged) when the name contains a reserved one.
    static bool IsReserved(const std::string& name);

    void Awake() override;
    void OnDestroy() override;

private:
    void FirebaseInitialised();
    InitialisedEvent::Subscription initialisedSubscription = 0;
};

}  // namespace game
