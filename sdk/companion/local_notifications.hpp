#pragma once
// com.zelkin.zelkincore.LocalNotifications for the desktop. A notification
// is delivered after its delay on the SDK's worker: through notify-send
// when a display and the program are present, and always recorded. The
// launch extras come from the setting "companion.launch_intent_extras".
#include <string>
#include <vector>

#include "sdk/companion/companion_library.hpp"

namespace sdk {

struct LocalNotification {
    int Id = 0;
    std::string ChannelId;
    std::string Title;
    std::string Body;
    bool ShownOnDesktop = false;
};

class LocalNotifications {
public:
    static constexpr const char* LaunchExtrasSetting = "companion.launch_intent_extras";

    static void CreateNotificationGroup(const JavaObject& context, const std::string& groupId,
                                        const std::string& groupName);
    static void CreateNotificationChannel(const JavaObject& context, const std::string& channelId,
                                          const std::string& groupId, const std::string& channelName,
                                          const std::string& channelDescription, bool showOnStatusBar,
                                          bool playSound, bool showHeadsUp);
    static void SendNotification(const JavaObject& context, const JavaObject& activity, int notificationId,
                                 const std::string& channelId, const std::string& msgTitle,
                                 const std::string& msgBody, int sendAfterSeconds,
                                 const std::string& smallIconName, const std::string& largeIconName,
                                 bool dismissAfterTapped);
    static void CancelNotification(const JavaObject& context, const JavaObject& activity, int notificationId);
    static std::string GetLaunchIntentExtras(const JavaObject& activity);

    static std::vector<LocalNotification> Delivered();
    static std::vector<std::string> Channels();
    static void Reset();
};

}  // namespace sdk
