#include "sdk/analytics/crashlytics.hpp"

#include <atomic>

#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/firebase_app.hpp"

namespace sdk {
namespace {

std::atomic<bool>& Collecting() {
    static std::atomic<bool> on{true};
    return on;
}

bool ShouldRecord(const char* operation) {
    return FirebaseApp::RequireReady(operation) && Collecting().load();
}

}  // namespace

void Crashlytics::Log(const std::string& message) {
    if (!ShouldRecord("Crashlytics.Log")) return;
    AnalyticsJournal::Write("crashlytics", "log", {{"message", message}});
}

void Crashlytics::SetCustomKey(const std::string& key, const std::string& value) {
    if (!ShouldRecord("Crashlytics.SetCustomKey")) return;
    AnalyticsJournal::Write("crashlytics", "custom_key", {{"key", key}, {"value", value}});
}

void Crashlytics::SetUserId(const std::string& userId) {
    if (!ShouldRecord("Crashlytics.SetUserId")) return;
    AnalyticsJournal::Write("crashlytics", "user_id", {{"id", userId}});
}

void Crashlytics::LogException(const ExceptionInfo& exception) {
    if (!ShouldRecord("Crashlytics.LogException")) return;
    AnalyticsJournal::Write("crashlytics", "non_fatal",
                            {{"type", exception.Type}, {"message", exception.Message}});
}

void Crashlytics::SetCrashlyticsCollectionEnabled(bool enabled) {
    if (!FirebaseApp::RequireReady("Crashlytics.SetCrashlyticsCollectionEnabled")) return;
    Collecting().store(enabled);
    AnalyticsJournal::Write("crashlytics", "collection", {{"enabled", enabled}});
}

bool Crashlytics::IsCollectionEnabled() {
    return Collecting().load();
}

void Crashlytics::Reset() {
    Collecting().store(true);
}

}  // namespace sdk
