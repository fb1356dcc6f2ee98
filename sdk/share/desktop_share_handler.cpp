/*
 * Takes a started share intent, logs and records it, then tries to open a mail composer for it.
 * The record is a process-wide list that Started copies out and Clear empties.
 */
#include "sdk/share/desktop_share_handler.hpp"

#include "engine/core/debug.hpp"
#include "engine/platform/process.hpp"
#include "engine/platform/settings.hpp"
#include "sdk/analytics/locked_list.hpp"
#include "sdk/analytics/task_worker.hpp"
#include "sdk/companion/host_system.hpp"
#include "sdk/share/package_manager.hpp"

namespace sdk {
namespace {

LockedList<ShareIntent>& Shares() {
    static LockedList<ShareIntent> started;
    return started;
}

}  // namespace

// The attachment is taken from StreamPath, not StreamUri. Subject "Hi", text "Yo" and an empty
// path give --utf8 --subject Hi --body Yo.
std::vector<std::string> DesktopShareHandler::MailComposerArguments(const ShareIntent& intent) {
    // Every text is the value of its option, never an option itself.
    std::vector<std::string> args = {"--utf8", "--subject", intent.Subject, "--body", intent.Text};
    if (!intent.StreamPath.empty()) {
        args.push_back("--attach");
        args.push_back(intent.StreamPath);
    }
    return args;
}

void DesktopShareHandler::StartActivity(const JavaObject& activity, const ShareIntent& intent) {
    if (!activity) throw JavaException("NullPointerException: no activity to start the share from");
    engine::Debug::Log("Share intent: " + intent.Describe());
    // Recording comes before the checks below, so Started also reports shares for which no
    // composer opens.
    Shares().Add(intent);
    if (!engine::Settings::GetBool(OpenComposerSetting, true) || !HostSystem::HasDisplay()) return;
    const std::string program = engine::Process::FindOnPath("xdg-email");
    if (program.empty()) return;
    // Its own thread: a mail client may hold the call until its window closes.
    static TaskWorker composer("share");
    // The arguments are built here on the calling thread and captured by value, so the task
    // doesn't depend on the caller's intent still existing.
    composer.Post([program, args = MailComposerArguments(intent)] { engine::Process::Run(program, args); });
}

std::vector<ShareIntent> DesktopShareHandler::Started() {
    return Shares().Snapshot();
}

void DesktopShareHandler::Clear() {
    Shares().Clear();
}

}  // namespace sdk
