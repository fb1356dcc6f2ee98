/*
 * Turns analytics calls into journal lines: events with their parameters, screens, user ids and
 * user properties. Each recording call passes ShouldRecord first and writes nothing if the app is
 * not ready or collection is off. The switch is shared by the whole process, and Reset turns it
 * back on without a journal line.
 */
#include "sdk/analytics/firebase_analytics.hpp"

#include "engine/core/debug.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/collection_switch.hpp"
#include "sdk/analytics/firebase_app.hpp"

namespace sdk {
namespace {

CollectionSwitch& Collecting() {
    static CollectionSwitch collecting("analytics");
    return collecting;
}

// Ready and collecting; verbose logging names the call.
bool ShouldRecord(const char* operation) {
    if (!FirebaseApp::RequireReady(operation)) return false;
    if (!Collecting().On()) return false;
    // Logged after both checks, so the verbose log names just the calls that go on to be
    // journalled.
    if (FirebaseApp::IsVerbose()) engine::Debug::Log(std::string("Analytics: ") + operation);
    return true;
}

nlohmann::json ToJson(const Parameter& p) {
    // The visit hands over whichever type the parameter holds, so a number stays a number in the
    // JSON and is not turned into text.
    return std::visit([](const auto& v) { return nlohmann::json(v); }, p.Value);
}

}  // namespace

void FirebaseAnalytics::LogEvent(const std::string& name) {
    // Goes through the full overload, so an event without parameters still carries an empty
    // parameters object.
    LogEvent(name, {});
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (!ShouldRecord("FirebaseAnalytics.LogEvent")) return;
    nlohmann::json params = nlohmann::json::object();
    // A name given twice keeps its last value: level 1 followed by level 2 is written as level 2.
    for (const Parameter& p : parameters) params[p.Name] = ToJson(p);
    AnalyticsJournal::Write("analytics", "event", {{"name", name}, {"parameters", params}});
}

void FirebaseAnalytics::SetCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    if (!ShouldRecord("FirebaseAnalytics.SetCurrentScreen")) return;
    AnalyticsJournal::Write("analytics", "screen",
                            {{"screen_name", screenName}, {"screen_class", screenClass}});
}

void FirebaseAnalytics::SetUserId(const std::string& userId) {
    if (!ShouldRecord("FirebaseAnalytics.SetUserId")) return;
    AnalyticsJournal::Write("analytics", "user_id", {{"id", userId}});
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    if (!ShouldRecord("FirebaseAnalytics.SetUserProperty")) return;
    AnalyticsJournal::Write("analytics", "user_property", {{"name", name}, {"value", value}});
}

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    Collecting().Set(enabled, "FirebaseAnalytics.SetAnalyticsCollectionEnabled");
}

bool FirebaseAnalytics::IsCollectionEnabled() {
    return Collecting().On();
}

void FirebaseAnalytics::Reset() {
    Collecting().Reset();
}

}  // namespace sdk
