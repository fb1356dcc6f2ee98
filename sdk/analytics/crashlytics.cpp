/*
 * Turns crash-reporting calls into journal lines. Each recording call first asks ShouldRecord,
 * which needs a ready app and the collection switch on, and otherwise returns without writing.
 * Reset turns the switch back on without journalling it.
 */
#include "sdk/analytics/crashlytics.hpp"

#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/collection_switch.hpp"
#include "sdk/analytics/firebase_app.hpp"

namespace sdk {
namespace {

CollectionSwitch& Collecting() {
    // Separate from the analytics switch, so turning one off leaves the other recording.
    static CollectionSwitch collecting("crashlytics");
    return collecting;
}

bool ShouldRecord(const char* operation) {
    // Readiness is tested first, so a call made too early is reported even while collection is
    // off.
    return FirebaseApp::RequireReady(operation) && Collecting().On();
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
    // Does not go through ShouldRecord: once off, the switch could then never be turned on again.
    Collecting().Set(enabled, "Crashlytics.SetCrashlyticsCollectionEnabled");
}

bool Crashlytics::IsCollectionEnabled() {
    return Collecting().On();
}

void Crashlytics::Reset() {
    Collecting().Reset();
}

}  // namespace sdk
