/*
 * Brings event names, parameters and user properties into a fixed form and hands them to Firebase
 * Analytics and Crashlytics. Calls made before the SDK is ready are queued as closures that own
 * copies of their arguments and run later. The component itself waits for the initialised event,
 * then sets the user id and logs the app opening.
 */
#include "game/platform/firebase_analytics_manager.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <vector>

#include "engine/core/debug.hpp"
#include "formats/utf8.hpp"
#include "game/platform/firebase_manager.hpp"
#include "sdk/analytics/crashlytics.hpp"
#include "sdk/analytics/firebase_analytics.hpp"

namespace game {
using namespace engine;
namespace {

using Format = FirebaseAnalyticsManager::FormatType;

// The readiness gate: before the SDK is ready the call waits in the queue
// and is made again, with the same formatted arguments, once it is.
bool PassGate(std::function<void()> replay) {
    // A caller that gets false must return at once, because the queued replay will do the sending.
    if (FirebaseManager::IsInitialised()) return true;
    FirebaseManager::AddToInitialiseQueue(std::move(replay));
    return false;
}

// Invariant lowercasing for the letters names are made of: ASCII and Latin-1.
char16_t ToLowerInvariant(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    // Latin-1 capitals also sit 32 below their small letters, as U+00C0 and U+00E0 do. U+00D7 is
    // the multiplication sign and has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

std::string TypeName(const std::exception& e) {
    // std::exception is polymorphic, so typeid gives the type actually thrown, such as
    // std::runtime_error, and not the base class.
    const char* mangled = typeid(e).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangled text is allocated with malloc and belongs to the caller. It has been copied
    // into name by now, and freeing null after a failed demangling does nothing.
    std::free(demangled);
    return name;
}

void SendEvent(const std::string& name, std::vector<sdk::Parameter> parameters) {
    if (FirebaseAnalyticsManager::IsReserved(name)) return;
    sdk::FirebaseAnalytics::LogEvent(name, parameters);
}

}  // namespace

std::size_t FirebaseAnalyticsManager::MaxLength(FormatType type) {
    switch (type) {
        case Format::EventName:
        case Format::EventParameterName:
            return 40;
        case Format::EventParameterValue:
            return 100;
        case Format::UserPropertyName:
            return 24;
        case Format::UserPropertyValue:
            return 36;
    }
    // An unknown type gets the tightest of the limits above.
    return 24;
}

std::string FirebaseAnalyticsManager::FixFormatting(const std::string& input, FormatType type) {
    std::u16string text = formats::Utf8::ToUtf16(input);
    // Each replacement is one UTF-16 unit for one, so the length stays the same. Only spaces
    // become underscores: "No Device!" turns into "no_device!".
    for (char16_t& c : text) c = c == u' ' ? u'_' : ToLowerInvariant(c);
    const std::size_t limit = MaxLength(type);
    if (text.size() > limit) {
        // The limit counts UTF-16 units, not bytes. With a limit of 40, a high surrogate at index
        // 39 would lose its partner at index 40, so only 39 units are kept.
        std::size_t cut = limit;
        // Never keep half of a surrogate pair.
        if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
        text.resize(cut);
    }
    return formats::Utf8::FromUtf16(text);
}

bool FirebaseAnalyticsManager::IsReserved(const std::string& name) {
    // The check runs only in debug mode; otherwise every name passes.
    if (!FirebaseManager::instance || !FirebaseManager::instance->debugMode) return false;
    for (const char* reserved : ReservedNames) {
        // A reserved word matches anywhere in the name, not just at its start, and case counts.
        if (name.find(reserved) != std::string::npos) {
            Debug::LogError(std::string(reserved) +
                            " is reserved for internal use and cannot be used as an event name!");
            return true;
        }
    }
    return false;
}

void FirebaseAnalyticsManager::SetUserId(const std::string& userId) {
    // The id is not run through FixFormatting, so its case, spaces and length stay as given.
    if (!PassGate([userId] { SetUserId(userId); })) return;
    if (IsReserved(userId)) return;
    sdk::FirebaseAnalytics::SetUserId(userId);
    sdk::Crashlytics::SetUserId(userId);
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventName) {
    const std::string name = FixFormatting(eventName, Format::EventName);
    // The replay formats the name a second time, which changes nothing: it is already in lower
    // case, without spaces and within the limit.
    if (!PassGate([name] { LogEvent(name); })) return;
    SendEvent(name, {});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventCategory, const std::string& eventValue) {
    const std::string name = FixFormatting(eventCategory, Format::EventName);
    // The value is sent as the parameter's name with an empty value, so it is held to 40 units and
    // not 100. "Logged 12 seconds after app start!" has 34 and fits.
    const std::string parameter = FixFormatting(eventValue, Format::EventParameterName);
    if (!PassGate([name, parameter] { LogEvent(name, parameter); })) return;
    SendEvent(name, {sdk::Parameter(parameter, std::string())});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventCategory, const std::string& eventLabel,
                                        const std::string& eventValue) {
    const std::string name = FixFormatting(eventCategory, Format::EventName);
    const std::string label = FixFormatting(eventLabel, Format::EventParameterName);
    const std::string value = FixFormatting(eventValue, Format::EventParameterValue);
    if (!PassGate([name, label, value] { LogEvent(name, label, value); })) return;
    SendEvent(name, {sdk::Parameter(label, value)});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventCategory, const std::string& eventLabel,
                                        int eventValue) {
    // The cast selects the 64-bit overload, which does the formatting and the gating. A plain int
    // would pick this overload again and recurse without end.
    LogEvent(eventCategory, eventLabel, static_cast<std::int64_t>(eventValue));
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventCategory, const std::string& eventLabel,
                                        float eventValue) {
    const std::string name = FixFormatting(eventCategory, Format::EventName);
    const std::string label = FixFormatting(eventLabel, Format::EventParameterName);
    if (!PassGate([name, label, eventValue] { LogEvent(name, label, eventValue); })) return;
    SendEvent(name, {sdk::Parameter(label, static_cast<double>(eventValue))});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventCategory, const std::string& eventLabel,
                                        std::int64_t eventValue) {
    const std::string name = FixFormatting(eventCategory, Format::EventName);
    const std::string label = FixFormatting(eventLabel, Format::EventParameterName);
    if (!PassGate([name, label, eventValue] { LogEvent(name, label, eventValue); })) return;
    SendEvent(name, {sdk::Parameter(label, eventValue)});
}

void FirebaseAnalyticsManager::LogScreen(const std::string& screenName) {
    // Screen names share the 40-unit limit of event names.
    const std::string name = FixFormatting(screenName, Format::EventName);
    if (!PassGate([name] { LogScreen(name); })) return;
    sdk::FirebaseAnalytics::SetCurrentScreen(name, "");
}

void FirebaseAnalyticsManager::LogError(const std::string& errorMessage) {
    // The message goes to Crashlytics alone and is neither shortened nor changed in case.
    if (!PassGate([errorMessage] { LogError(errorMessage); })) return;
    sdk::Crashlytics::Log(errorMessage);
}

void FirebaseAnalyticsManager::LogException(const std::exception& exception) {
    // The exception itself may be gone by the replay: keep what it said.
    const sdk::ExceptionInfo info{TypeName(exception), exception.what()};
    // One closure serves both paths, run at once or from the queue. It owns its copy of the info
    // and calls Crashlytics directly, so a replay does not pass the gate again.
    auto report = [info] { sdk::Crashlytics::LogException(info); };
    if (!PassGate(report)) return;
    report();
}

void FirebaseAnalyticsManager::SetUserProperty(const std::string& propertyName,
                                               const std::string& propertyValue) {
    const std::string name = FixFormatting(propertyName, Format::UserPropertyName);
    const std::string value = FixFormatting(propertyValue, Format::UserPropertyValue);
    if (!PassGate([name, value] { SetUserProperty(name, value); })) return;
    // Only the name is checked, not the value. In debug mode a reserved name keeps the property
    // from both services.
    if (IsReserved(name)) return;
    sdk::FirebaseAnalytics::SetUserProperty(name, value);
    sdk::Crashlytics::SetCustomKey(name, value);
}

void FirebaseAnalyticsManager::SetAnalyticsEnabled(bool wantEnabled) {
    if (!PassGate([wantEnabled] { SetAnalyticsEnabled(wantEnabled); })) return;
    sdk::FirebaseAnalytics::SetAnalyticsCollectionEnabled(wantEnabled);
}

void FirebaseAnalyticsManager::SetCrashlyticsEnabled(bool wantEnabled) {
    if (!PassGate([wantEnabled] { SetCrashlyticsEnabled(wantEnabled); })) return;
    sdk::Crashlytics::SetCrashlyticsCollectionEnabled(wantEnabled);
}

void FirebaseAnalyticsManager::Awake() {
    // The handler captures this, so the subscription id is kept for removing it before the
    // component goes away.
    initialisedSubscription =
        FirebaseManager::OnFirebaseInitialised.Subscribe([this] { FirebaseInitialised(); });
}

void FirebaseAnalyticsManager::FirebaseInitialised() {
    // Unsubscribing from inside the handler works because Invoke walks a snapshot of the list,
    // which this change does not touch.
    FirebaseManager::OnFirebaseInitialised.Unsubscribe(initialisedSubscription);
    // Ids start at 1, so 0 means no subscription and OnDestroy then has nothing to remove.
    initialisedSubscription = 0;
    // The user id is set before the opening event is logged.
    if (FirebaseManager::instance) SetUserId(FirebaseManager::instance->persistantUserId);
    LogEvent(sdk::FirebaseAnalytics::EventAppOpen);
}

void FirebaseAnalyticsManager::OnDestroy() {
    // Covers a component destroyed before initialisation; a later event would otherwise call into
    // a dead object.
    if (initialisedSubscription) FirebaseManager::OnFirebaseInitialised.Unsubscribe(initialisedSubscription);
    initialisedSubscription = 0;
}

}  // namespace game
