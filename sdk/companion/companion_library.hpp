#pragma once
// The maker's companion library (package com.zelkin.zelkincore) for the
// desktop, and the handles the bridge needs to reach it: the activity, its
// application context and the library's classes. The setting
// "companion.enabled" (default true) takes the library out of the app, so
// every class lookup fails as it does on a build without it. Every call into
// the library is recorded for tests.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// An Android object the bridge holds: an activity or a context.
struct AndroidObject {
    std::string ClassName;
    std::string PackageName;
};
using JavaObject = std::shared_ptr<const AndroidObject>;

// A class of the companion library found by its full name.
struct JavaClass {
    std::string FullName;
};

struct CompanionCall {
    std::string Class;                   // "Vibration", "Toasts", ...
    std::string Method;                  // "DoVibrate", ...
    std::vector<std::string> Arguments;  // as text, in the order passed
};

class CompanionLibrary {
public:
    static constexpr const char* Package = "com.zelkin.zelkincore";
    static constexpr const char* EnabledSetting = "companion.enabled";
    // What attaching a thread to the Java VM answers (negative is a failure).
    static constexpr const char* AttachResultSetting = "companion.attach_result";

    static bool IsEnabled();
    static int AttachCurrentThread();
    // The app's current activity (the desktop always has one).
    static JavaObject CurrentActivity();
    static JavaObject GetApplicationContext(const JavaObject& activity);
    // Null when the library is switched off or has no such class.
    static const JavaClass* FindClass(std::string_view fullName);

    static void Record(std::string className, std::string method, std::vector<std::string> arguments);
    static std::vector<CompanionCall> Calls();
    static void ClearCalls();
};

}  // namespace sdk
