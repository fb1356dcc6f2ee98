#pragma once
// The crash-reporting SDK: log lines kept for the next report, custom keys,
// the user id and non-fatal exception reports, each a line of the
// analytics journal.
#include <string>

namespace sdk {

struct ExceptionInfo {
    std::string Type;  // the exception's class name
    std::string Message;
};

class Crashlytics {
public:
    static void Log(const std::string& message);
    static void SetCustomKey(const std::string& key, const std::string& value);
    static void SetUserId(const std::string& userId);
    static void LogException(const ExceptionInfo& exception);
    // Off: nothing more is recorded.
    static void SetCrashlyticsCollectionEnabled(bool enabled);
    static bool IsCollectionEnabled();

    static void Reset();
};

}  // namespace sdk
