#pragma once
// The game's only door to the maker's companion library. Every operation
// makes sure the bridge is initialised, checks the handles it needs, calls
// one library method and otherwise takes its fallback (some also report an
// error to analytics). A bridge that failed once stays unready for the run.
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "sdk/companion/companion_library.hpp"

namespace game {

class JarLoader : public engine::Component {
public:
    static inline bool LoggingEnabled = false;
    static inline bool ScriptReady = false;
    static inline bool ScriptInitialised = false;
    static inline sdk::JavaObject Activity;
    static inline sdk::JavaObject ActivityContext;
    static inline const sdk::JavaClass* AppInfoClass = nullptr;
    static inline const sdk::JavaClass* LocalNotificationsClass = nullptr;
    static inline const sdk::JavaClass* SystemInfoClass = nullptr;
    static inline const sdk::JavaClass* ToastsClass = nullptr;
    static inline const sdk::JavaClass* VibrationClass = nullptr;

    static void GetInstance();

    static void DoHapticFeedback(int Type);
    static void DisplayToastMessage(const std::string& inString);
    static void CancelToastMessage();
    static int GetDensity();
    static float GetXDPI();
    static float GetYDPI();
    static std::string GetPackageList(const std::string& searchString);
    static std::string GetSelfPackageName();
    static std::int64_t GetAppInstallTimestamp();
    static int AppRunId();
    static std::int64_t GetMillisecondsSinceBoot();
    static std::int64_t GetAvailableMemory();
    static std::int64_t GetUsedMemory();
    static std::int64_t GetTotalMemory();
    static std::int64_t GetMaxMemory();
    static std::int64_t GetFreeMemory();
    static void DoVibration(float Miliseconds, float Strength);
    static void StopVibration();
    static void CreateNotificationGroup(const std::string& groupId, const std::string& groupName);
    static void CreateNotificationChannel(const std::string& channelId, const std::string& groupId,
                                          const std::string& channelName,
                                          const std::string& channelDescription, bool showOnStatusBar,
                                          bool playSound, bool showHeadsUp);
    static void SendNotification(int notificationId, const std::string& channelId,
                                 const std::string& msgTitle, const std::string& msgBody,
                                 int sendAfterSeconds, const std::string& smallIconName,
                                 const std::string& largeIconName, bool dismissAfterTapped);
    static void CancelNotification(int notificationId);
    static std::string GetLaunchIntentExtras();

    // The arguments DoVibration passes: whole milliseconds, amplitude 1..255.
    static std::int64_t VibrationMilliseconds(float Miliseconds);
    static int VibrationAmplitude(float Strength);

    // Back to a run that has not touched the bridge (tests).
    static void ResetBridge();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline JarLoader* live = nullptr;  // the copy that set ScriptReady
};

}  // namespace game
