/*
 * Bridges the game to the Java companion classes on Android: haptics, toasts, display and memory
 * figures, app details, vibration and local notifications. The wrappers call GetInstance first,
 * which creates the bridge object and looks up the Java handles once, and then Has, which tests
 * the handles they name. If one is missing, the wrapper returns a fallback or does nothing, and
 * some also report an error to analytics. The handles and flags are static and shared by all
 * wrappers, and ResetBridge clears them for a new start.
 */
#include "game/platform/jar_loader.hpp"

#include <cmath>
#include <limits>

#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/math/mathf.hpp"
#include "engine/platform/screen.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "sdk/companion/app_info.hpp"
#include "sdk/companion/host_system.hpp"
#include "sdk/companion/local_notifications.hpp"
#include "sdk/companion/system_info.hpp"
#include "sdk/companion/toasts.hpp"
#include "sdk/companion/vibration.hpp"

namespace game {
using namespace engine;
namespace {

void Trace(const std::string& line) {
    if (JarLoader::LoggingEnabled) Debug::Log(line);
}

// True when every handle is there; otherwise says which is missing.
bool Has(const char* operation, const sdk::JavaClass* cls, const char* className, bool needContext = false,
         bool needActivity = false) {
    if (!cls) {
        // The class is tested first, then the context and the activity if the caller asked for
        // them. Only the first missing handle is named, and only while LoggingEnabled is set.
        Trace(std::string(operation) + ": " + className + " class is missing");
        return false;
    }
    if (needContext && !JarLoader::ActivityContext) {
        Trace(std::string(operation) + ": the activity context is missing");
        return false;
    }
    if (needActivity && !JarLoader::Activity) {
        Trace(std::string(operation) + ": the activity is missing");
        return false;
    }
    return true;
}

int ScreenDpiRounded() {
    // Stands in for the Java density figures when SystemInfo cannot be used: a dpi of 401.7 gives
    // 402.
    return Mathf::RoundToInt(Screen::dpi);
}

std::int64_t SystemMemoryTimes1000() {
    // Scales the megabyte figure by 1000, so 2048 gives 2048000. The memory getters use it when
    // the SystemInfo class is missing.
    return sdk::HostSystem::SystemMemorySizeMb() * 1000;
}

}  // namespace

void JarLoader::GetInstance() {
    Trace("Running GetInstance..");
    // Every later call ends here until ResetBridge clears the flag, so the wrappers can call this
    // freely.
    if (ScriptInitialised) return;
    if (!ScriptReady) {
        if (Scene* scene = Scene::Active()) {
            // Marked live at once: a scene still being built awakens it later.
            live = scene->CreateGameObject("JarLoaderObj")->AddComponent<JarLoader>();
        } else {
            Debug::LogWarning("JarLoader: no active scene to hold the bridge object");
        }
        // Set even without an active scene: the static handles below do not need the object, so
        // the lookup goes on.
        ScriptReady = true;
    }
    if (!ActivityContext || !AppInfoClass || !LocalNotificationsClass || !SystemInfoClass || !ToastsClass ||
        !VibrationClass) {
        // A negative result means the thread could not be attached. The handles then stay as they
        // were, and Has makes the wrappers fall back.
        if (sdk::CompanionLibrary::AttachCurrentThread() < 0) {
            Trace("Failed to attach current thread to Java (Dalvik) VM");
        } else {
            Activity = sdk::CompanionLibrary::CurrentActivity();
            // The context is taken from the activity, so the activity must be fetched first.
            ActivityContext = sdk::CompanionLibrary::GetApplicationContext(Activity);
            AppInfoClass = sdk::CompanionLibrary::FindClass("com.zelkin.zelkincore.AppInfo");
            LocalNotificationsClass =
                sdk::CompanionLibrary::FindClass("com.zelkin.zelkincore.LocalNotifications");
            SystemInfoClass = sdk::CompanionLibrary::FindClass("com.zelkin.zelkincore.SystemInfo");
            ToastsClass = sdk::CompanionLibrary::FindClass("com.zelkin.zelkincore.Toasts");
            VibrationClass = sdk::CompanionLibrary::FindClass("com.zelkin.zelkincore.Vibration");
        }
    }
    // Set even if attaching or a lookup failed, so a failure is not retried on each call;
    // ResetBridge opens the way for another attempt.
    ScriptInitialised = true;
}

void JarLoader::DoHapticFeedback(int Type) {
    GetInstance();
    // Both the context and the activity are required, because the Java call below takes both.
    if (!Has("DoHapticFeedback", VibrationClass, "Vibration", true, true)) {
        FirebaseAnalyticsManager::LogError("Haptic feedback error");
        return;
    }
    Trace("Doing haptic feedback..");
    sdk::Vibration::DoHapticFeedback(Activity, ActivityContext, Type);
}

void JarLoader::DisplayToastMessage(const std::string& inString) {
    GetInstance();
    // Only the class is tested here, and a missing one is not reported to analytics.
    if (!Has("DisplayToastMessage", ToastsClass, "Toasts")) return;
    sdk::Toasts::Show(ActivityContext, inString, 5);
    Trace("Toast has been popped!");
}

void JarLoader::CancelToastMessage() {
    GetInstance();
    if (!Has("CancelToastMessage", ToastsClass, "Toasts")) return;
    sdk::Toasts::Hide();
    Trace("Toast has been cancelled!");
}

int JarLoader::GetDensity() {
    GetInstance();
    if (!Has("GetDensity", SystemInfoClass, "SystemInfo", true)) {
        FirebaseAnalyticsManager::LogError("Java DPI error");
        // The caller still gets a usable figure, the engine's own dpi rounded to a whole number.
        return ScreenDpiRounded();
    }
    Trace("Getting display density..");
    return sdk::SystemInfo::GetDensity(ActivityContext);
}

float JarLoader::GetXDPI() {
    GetInstance();
    if (!Has("GetXDPI", SystemInfoClass, "SystemInfo", true)) {
        FirebaseAnalyticsManager::LogError("Java XDPI error");
        // The fallback is one rounded dpi for both axes, so GetXDPI and GetYDPI agree when it is
        // used, while the Java values may differ.
        return static_cast<float>(ScreenDpiRounded());
    }
    return sdk::SystemInfo::GetXDPI(ActivityContext);
}

float JarLoader::GetYDPI() {
    GetInstance();
    if (!Has("GetYDPI", SystemInfoClass, "SystemInfo", true)) {
        FirebaseAnalyticsManager::LogError("Java YDPI error");
        return static_cast<float>(ScreenDpiRounded());
    }
    return sdk::SystemInfo::GetYDPI(ActivityContext);
}

std::string JarLoader::GetPackageList(const std::string& searchString) {
    GetInstance();
    // An empty string can mean a missing handle as well as an empty answer from Java.
    if (!Has("GetPackageList", AppInfoClass, "AppInfo", true)) return {};
    Trace("Getting package list..");
    return sdk::AppInfo::GetPackageList(ActivityContext, searchString);
}

std::string JarLoader::GetSelfPackageName() {
    GetInstance();
    // Callers that compare package names must expect "Unknown", which is returned when the class
    // or context is missing.
    if (!Has("GetSelfPackageName", AppInfoClass, "AppInfo", true)) return "Unknown";
    return sdk::AppInfo::GetSelfPackageName(ActivityContext);
}

std::int64_t JarLoader::GetAppInstallTimestamp() {
    GetInstance();
    if (!Has("GetAppInstallTimestamp", AppInfoClass, "AppInfo", true)) {
        FirebaseAnalyticsManager::LogError("Install timestamp failure");
        // -1 marks a failure, so callers must test for it before doing arithmetic with the
        // timestamp.
        return -1;
    }
    return sdk::AppInfo::GetInstallTimestamp(ActivityContext);
}

int JarLoader::AppRunId() {
    GetInstance();
    // The fallback is a fixed number, the same on every failed call, so it cannot tell one run
    // from another.
    if (!Has("AppRunId", AppInfoClass, "AppInfo", true)) return 48276;
    return sdk::AppInfo::GetRunId(ActivityContext);
}

std::int64_t JarLoader::GetMillisecondsSinceBoot() {
    GetInstance();
    if (!Has("GetMillisecondsSinceBoot", SystemInfoClass, "SystemInfo", true)) {
        FirebaseAnalyticsManager::LogError("Miliseconds since boot failure");
        // As with the install timestamp, -1 stands for failure and is not a time.
        return -1;
    }
    return sdk::SystemInfo::GetMillisecondsSinceBoot();
}

std::int64_t JarLoader::GetAvailableMemory() {
    GetInstance();
    // The memory getters need only the class, as their Java calls take no context, and they fall
    // back without reporting an error.
    if (!Has("GetAvailableMemory", SystemInfoClass, "SystemInfo")) return SystemMemoryTimes1000();
    return sdk::SystemInfo::GetAvailableMemory();
}

std::int64_t JarLoader::GetUsedMemory() {
    GetInstance();
    // Falls back to the bytes allocated on the host's heap, not to the system memory figure used
    // by GetAvailableMemory.
    if (!Has("GetUsedMemory", SystemInfoClass, "SystemInfo")) return sdk::HostSystem::HeapAllocatedBytes();
    return sdk::SystemInfo::GetUsedMemory();
}

std::int64_t JarLoader::GetTotalMemory() {
    GetInstance();
    if (!Has("GetTotalMemory", SystemInfoClass, "SystemInfo")) return SystemMemoryTimes1000();
    return sdk::SystemInfo::GetTotalMemory();
}

std::int64_t JarLoader::GetMaxMemory() {
    GetInstance();
    if (!Has("GetMaxMemory", SystemInfoClass, "SystemInfo")) return SystemMemoryTimes1000();
    return sdk::SystemInfo::GetMaxMemory();
}

std::int64_t JarLoader::GetFreeMemory() {
    GetInstance();
    if (!Has("GetFreeMemory", SystemInfoClass, "SystemInfo")) {
        return sdk::HostSystem::HeapAllocatedBytes() - SystemMemoryTimes1000();
    }
    return sdk::SystemInfo::GetFreeMemory();
}

std::int64_t JarLoader::VibrationMilliseconds(float Miliseconds) {
    // Truncated toward zero; values a long cannot hold are pinned, NaN is none.
    if (std::isnan(Miliseconds)) return 0;
    // Slightly below the largest 64-bit value, about 9.223e18, so whatever passes both tests fits
    // the cast. Inside the range 12.9 becomes 12 and -3.7 becomes -3.
    constexpr float limit = 9.2e18f;
    if (Miliseconds >= limit) return std::numeric_limits<std::int64_t>::max();
    if (Miliseconds <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(Miliseconds);
}

int JarLoader::VibrationAmplitude(float Strength) {
    // Maps a strength of 0 to 1 onto an amplitude of 1 to 255: 0.2 gives 51 and 1 gives 255.
    // Results outside are clamped, so 0 or a negative strength gives 1 and 2 gives 255.
    const float scaled = Strength * 255.0f;
    // NaN is caught here because it would pass through a clamp made of comparisons; it gets the
    // lowest amplitude.
    if (std::isnan(scaled)) return 1;
    // Clamped before rounding so the integer conversion stays defined.
    return Mathf::RoundToInt(Mathf::Clamp(scaled, 1.0f, 255.0f));
}

void JarLoader::DoVibration(float Miliseconds, float Strength) {
    GetInstance();
    if (!Has("DoVibration", VibrationClass, "Vibration", true)) {
        FirebaseAnalyticsManager::LogError("Vibration error");
        return;
    }
    Trace("Doing vibration..");
    // Both floats are converted just before the call, so Java receives a whole 64-bit duration and
    // an amplitude within 1 to 255. A NaN duration arrives as 0.
    sdk::Vibration::DoVibrate(ActivityContext, VibrationMilliseconds(Miliseconds),
                              VibrationAmplitude(Strength));
}

void JarLoader::StopVibration() {
    GetInstance();
    if (!Has("StopVibration", VibrationClass, "Vibration", true)) {
        FirebaseAnalyticsManager::LogError("Stop vibration error");
        return;
    }
    sdk::Vibration::StopVibrate();
}

// Android wants a group to exist before a channel refers to it, so call this before
// CreateNotificationChannel with the same groupId.
void JarLoader::CreateNotificationGroup(const std::string& groupId, const std::string& groupName) {
    GetInstance();
    if (!Has("CreateNotificationGroup", LocalNotificationsClass, "LocalNotifications")) return;
    sdk::LocalNotifications::CreateNotificationGroup(ActivityContext, groupId, groupName);
}

// From Android 8 a notification is shown only through an existing channel, so create the channel
// before SendNotification names its id.
void JarLoader::CreateNotificationChannel(const std::string& channelId, const std::string& groupId,
                                          const std::string& channelName,
                                          const std::string& channelDescription, bool showOnStatusBar,
                                          bool playSound, bool showHeadsUp) {
    GetInstance();
    if (!Has("CreateNotificationChannel", LocalNotificationsClass, "LocalNotifications")) return;
    sdk::LocalNotifications::CreateNotificationChannel(ActivityContext, channelId, groupId, channelName,
                                                       channelDescription, showOnStatusBar, playSound,
                                                       showHeadsUp);
}

void JarLoader::SendNotification(int notificationId, const std::string& channelId,
                                 const std::string& msgTitle, const std::string& msgBody,
                                 int sendAfterSeconds, const std::string& smallIconName,
                                 const std::string& largeIconName, bool dismissAfterTapped) {
    GetInstance();
    if (!Has("SendNotification", LocalNotificationsClass, "LocalNotifications")) return;
    // The delay and the icon names are passed on as given, with no range or existence check on
    // this side.
    sdk::LocalNotifications::SendNotification(ActivityContext, Activity, notificationId, channelId, msgTitle,
                                              msgBody, sendAfterSeconds, smallIconName, largeIconName,
                                              dismissAfterTapped);
}

void JarLoader::CancelNotification(int notificationId) {
    GetInstance();
    if (!Has("CancelNotification", LocalNotificationsClass, "LocalNotifications")) return;
    // The id is the link to SendNotification: pass the same number that was used there.
    sdk::LocalNotifications::CancelNotification(ActivityContext, Activity, notificationId);
}

std::string JarLoader::GetLaunchIntentExtras() {
    GetInstance();
    // An empty string is returned when the class is missing, so callers must accept one before
    // parsing the extras.
    if (!Has("GetLaunchIntentExtras", LocalNotificationsClass, "LocalNotifications")) return {};
    return sdk::LocalNotifications::GetLaunchIntentExtras(Activity);
}

// Returns the static state to its starting point, so the next wrapper call runs GetInstance in
// full. The bridge object itself is not destroyed; with live cleared, its OnDestroy no longer
// touches ScriptReady.
void JarLoader::ResetBridge() {
    ScriptReady = false;
    ScriptInitialised = false;
    Activity.reset();
    ActivityContext.reset();
    AppInfoClass = LocalNotificationsClass = SystemInfoClass = ToastsClass = VibrationClass = nullptr;
    live = nullptr;
}

void JarLoader::Awake() {
    // Lets one bridge object live. If Awake runs inside AddComponent, ScriptReady is still false
    // and the object claims live itself; if it runs later, GetInstance has already stored it in
    // live. Either way it passes, while a second object destroys itself.
    if (ScriptReady && live != this) {
        Object::Destroy(this);
        return;
    }
    ScriptReady = true;
    live = this;
}

void JarLoader::OnDestroy() {
    // A new scene may build the bridge object again.
    if (live == this) {
        // Reached only by the object in live. A duplicate that Awake destroyed fails the test and
        // so leaves the working bridge's flags alone.
        live = nullptr;
        ScriptReady = false;
    }
}

}  // namespace game
