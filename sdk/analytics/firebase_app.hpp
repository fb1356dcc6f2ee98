#pragma once
// The analytics SDK's app: start-up with an asynchronous dependency check
// answered on the SDK's worker thread. The answer comes from the setting
// "firebase.dependency_status" ("available" unless set, or one of the
// failure names below) so both paths can run.
#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace sdk {

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

enum class LogLevel { Verbose, Debug, Info, Warning, Error, Assert };

class FirebaseApp {
public:
    static constexpr const char* DependencyStatusSetting = "firebase.dependency_status";

    // Checks on the worker thread and calls back there with the status. An
    // available status creates the default app before the callback runs.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone);
    // The default app once the dependencies were found available, else null.
    static FirebaseApp* DefaultInstance();
    static bool IsReady() { return DefaultInstance() != nullptr; }
    // Runs the work on the worker thread once the default app exists (now,
    // if it does). Other SDK parts start through this.
    static void WhenReady(std::function<void()> work);

    static void SetLogLevel(LogLevel level);
    static LogLevel GetLogLevel();
    static bool IsVerbose() { return GetLogLevel() == LogLevel::Verbose; }

    const std::string& Name() const { return name; }

    static std::string ToString(DependencyStatus status);
    // "available", "unavailable_missing", ...; an unknown text reads as other.
    static DependencyStatus ParseStatus(std::string_view text);

    // Back to before start-up: no app, default log level (tests).
    static void Reset();

    // A call made before the app exists is logged and answers false.
    static bool RequireReady(std::string_view operation);

private:
    std::string name = "[DEFAULT]";
};

}  // namespace sdk
