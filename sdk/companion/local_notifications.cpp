/*
 * Keeps notification groups, channels, pending ids and delivered notifications in one
 * mutex-guarded state. SendNotification accepts an id only for a channel already created, marks it
 * pending and posts a delayed Deliver to the shared worker; Deliver goes on only if it can remove
 * that id again. Cancelling therefore just removes the id and leaves the posted task to find
 * nothing. Requests are recorded before anything else, even when the notification is then refused.
 */
#include "sdk/companion/local_notifications.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/process.hpp"
#include "engine/platform/settings.hpp"
#include "sdk/analytics/task_worker.hpp"
#include "sdk/companion/host_system.hpp"

namespace sdk {
namespace {

// Shared between calling threads and the worker; every access below holds the mutex, which is not
// recursive, so no function here may call another that locks it while holding it.
struct NotificationState {
    std::mutex mutex;
    std::vector<std::string> groups;
    std::vector<std::string> channels;
    std::set<int> pending;  // sent, not yet delivered nor cancelled
    std::vector<LocalNotification> delivered;
};

NotificationState& State() {
    static NotificationState s;
    return s;
}

std::string Flag(bool b) {
    return b ? "true" : "false";
}

// Worker thread, when the delay is over.
void Deliver(LocalNotification n, std::string program, std::string appName) {
    {
        std::lock_guard lock(State().mutex);
        // Erasing claims the id in one locked step, so a cancel comes either before it and wins,
        // or after it and has no effect. Two pending sends with the same id share one entry: the
        // first delivery takes it and the second returns here.
        if (State().pending.erase(n.Id) == 0) return;  // cancelled meanwhile
    }
    // The lock is released by now so that a slow external program does not hold up callers. With
    // an empty program name nothing is launched and ShownOnDesktop stays false.
    if (!program.empty()) {
        // Each text is its own argument after "--": never options, never a shell.
        n.ShownOnDesktop = engine::Process::Run(program, {"--app-name=" + appName, "--", n.Title, n.Body});
    }
    engine::Debug::Log("Notification " + std::to_string(n.Id) + ": " + n.Title);
    std::lock_guard lock(State().mutex);
    State().delivered.push_back(std::move(n));
}

}  // namespace

void LocalNotifications::CreateNotificationGroup(const JavaObject& context, const std::string& groupId,
                                                 const std::string& groupName) {
    CompanionLibrary::Record("LocalNotifications", "CreateNotificationGroup",
                             {context ? "context" : "null", groupId, groupName});
    std::lock_guard lock(State().mutex);
    // Creating the same group again is accepted and changes nothing.
    if (std::find(State().groups.begin(), State().groups.end(), groupId) == State().groups.end()) {
        State().groups.push_back(groupId);
    }
}

void LocalNotifications::CreateNotificationChannel(const JavaObject& context, const std::string& channelId,
                                                   const std::string& groupId, const std::string& channelName,
                                                   const std::string& channelDescription,
                                                   bool showOnStatusBar, bool playSound, bool showHeadsUp) {
    CompanionLibrary::Record("LocalNotifications", "CreateNotificationChannel",
                             {context ? "context" : "null", channelId, groupId, channelName,
                              channelDescription, Flag(showOnStatusBar), Flag(playSound), Flag(showHeadsUp)});
    std::lock_guard lock(State().mutex);
    // Only the id is kept, once; the group id is recorded but not checked against the known
    // groups.
    if (std::find(State().channels.begin(), State().channels.end(), channelId) == State().channels.end()) {
        State().channels.push_back(channelId);
    }
}

void LocalNotifications::SendNotification(const JavaObject& context, const JavaObject& activity,
                                          int notificationId, const std::string& channelId,
                                          const std::string& msgTitle, const std::string& msgBody,
                                          int sendAfterSeconds, const std::string& smallIconName,
                                          const std::string& largeIconName, bool dismissAfterTapped) {
    CompanionLibrary::Record(
        "LocalNotifications", "SendNotification",
        {context ? "context" : "null", activity ? "activity" : "null", std::to_string(notificationId),
         channelId, msgTitle, msgBody, std::to_string(sendAfterSeconds), smallIconName, largeIconName,
         Flag(dismissAfterTapped)});
    {
        std::lock_guard lock(State().mutex);
        const auto& channels = State().channels;
        if (std::find(channels.begin(), channels.end(), channelId) == channels.end()) {
            engine::Debug::LogWarning("Notification " + std::to_string(notificationId) +
                                      " names a channel that was never created; it is not shown");
            return;
        }
        // Must be in the set before the task is posted, or a zero delay could let Deliver run
        // first and drop the notification.
        State().pending.insert(notificationId);
    }
    // Looked up now, on the calling thread.
    const std::string program =
        HostSystem::HasDisplay() ? engine::Process::FindOnPath("notify-send") : std::string();
    LocalNotification n{notificationId, channelId, msgTitle, msgBody, false};
    // Everything is captured by value because the caller's strings may be gone when the task runs.
    // A negative delay such as -5 becomes 0.
    TaskWorker::Shared().PostDelayed(
        std::chrono::seconds(std::max(0, sendAfterSeconds)),
        [n, program, app = engine::Application::identifier()] { Deliver(n, program, app); });
}

void LocalNotifications::CancelNotification(const JavaObject& context, const JavaObject& activity,
                                            int notificationId) {
    CompanionLibrary::Record(
        "LocalNotifications", "CancelNotification",
        {context ? "context" : "null", activity ? "activity" : "null", std::to_string(notificationId)});
    std::lock_guard lock(State().mutex);
    State().pending.erase(notificationId);
}

std::string LocalNotifications::GetLaunchIntentExtras(const JavaObject& activity) {
    CompanionLibrary::Record("LocalNotifications", "GetLaunchIntentExtras", {activity ? "activity" : "null"});
    return engine::Settings::GetString(LaunchExtrasSetting);
}

std::vector<LocalNotification> LocalNotifications::Delivered() {
    std::lock_guard lock(State().mutex);
    // Copied while the lock is held, as the worker may be appending.
    return State().delivered;
}

std::vector<std::string> LocalNotifications::Channels() {
    std::lock_guard lock(State().mutex);
    return State().channels;
}

void LocalNotifications::Reset() {
    std::lock_guard lock(State().mutex);
    State().groups.clear();
    State().channels.clear();
    State().pending.clear();
    State().delivered.clear();
}

}  // namespace sdk
