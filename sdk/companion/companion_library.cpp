/*
 * Stands in for the Java side with plain C++ objects: settings decide whether classes are found
 * and what attaching returns, and handles are shared immutable records. The call log is one
 * process-wide locked list that Record appends to and Calls returns as a snapshot. Recording does
 * not depend on the enabled setting.
 */
#include "sdk/companion/companion_library.hpp"

#include <array>

#include "engine/platform/application.hpp"
#include "engine/platform/settings.hpp"
#include "sdk/analytics/locked_list.hpp"

namespace sdk {
namespace {

LockedList<CompanionCall>& Log() {
    static LockedList<CompanionCall> log;
    return log;
}

}  // namespace

bool CompanionLibrary::IsEnabled() {
    return engine::Settings::GetBool(EnabledSetting, true);
}

int CompanionLibrary::AttachCurrentThread() {
    return engine::Settings::GetInt(AttachResultSetting, 0);
}

JavaObject CompanionLibrary::CurrentActivity() {
    return std::make_shared<const AndroidObject>(
        AndroidObject{"android.app.Activity", engine::Application::identifier()});
}

JavaObject CompanionLibrary::GetApplicationContext(const JavaObject& activity) {
    if (!activity) return nullptr;
    return std::make_shared<const AndroidObject>(
        AndroidObject{"android.app.Application", activity->PackageName});
}

const JavaClass* CompanionLibrary::FindClass(std::string_view fullName) {
    // Static storage keeps returned pointers valid for the rest of the program, even after the
    // setting is switched off.
    static const std::array<JavaClass, 5> classes = {
        JavaClass{"com.zelkin.zelkincore.AppInfo"},    JavaClass{"com.zelkin.zelkincore.LocalNotifications"},
        JavaClass{"com.zelkin.zelkincore.SystemInfo"}, JavaClass{"com.zelkin.zelkincore.Toasts"},
        JavaClass{"com.zelkin.zelkincore.Vibration"},
    };
    // Checked on each lookup, so a changed setting takes effect at the next one.
    if (!IsEnabled()) return nullptr;
    for (const JavaClass& c : classes) {
        if (c.FullName == fullName) return &c;
    }
    return nullptr;
}

void CompanionLibrary::Record(std::string className, std::string method, std::vector<std::string> arguments) {
    Log().Add({std::move(className), std::move(method), std::move(arguments)});
}

std::vector<CompanionCall> CompanionLibrary::Calls() {
    return Log().Snapshot();
}

void CompanionLibrary::ClearCalls() {
    Log().Clear();
}

}  // namespace sdk
