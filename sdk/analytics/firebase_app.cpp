/*
 * Brings up the analytics app and holds back work that needs it. The dependency check opens the
 * journal and reads the configured status on the calling thread, then posts a task to the shared
 * worker, which publishes the default app, reports the status and drains the waiting work. The app
 * pointer and log level are atomics, so reading them takes no lock. The waiting list's mutex also
 * covers publishing the app, so queued work cannot slip between the two.
 */
#include "sdk/analytics/firebase_app.hpp"

#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/platform/settings.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/task_worker.hpp"

namespace sdk {
namespace {

// Indexed by the value of DependencyStatus, so the order must follow the enum; unavailable_other
// must stay last because the dependency check compares with back().
constexpr std::array<const char*, 8> StatusNames = {
    "available",
    "unavailable_disabled",
    "unavailable_invalid",
    "unavailable_missing",
    "unavailable_permission",
    "unavailable_update_required",
    "unavailable_updating",
    "unavailable_other",
};

// Set on the worker, read on the main thread.
std::atomic<FirebaseApp*>& DefaultApp() {
    static std::atomic<FirebaseApp*> app{nullptr};
    return app;
}

std::atomic<LogLevel>& Level() {
    static std::atomic<LogLevel> level{LogLevel::Info};
    return level;
}

struct Waiting {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

Waiting& WaitingWork() {
    static Waiting w;
    return w;
}

void RunWaitingWork() {
    std::vector<std::function<void()>> run;
    {
        // Swapping under the lock and running after it lets the work call WhenReady again, which
        // takes this same non-recursive mutex.
        std::lock_guard lock(WaitingWork().mutex);
        run.swap(WaitingWork().work);
    }
    for (auto& w : run) w();
}

}  // namespace

void FirebaseApp::WhenReady(std::function<void()> work) {
    if (!work) return;
    {
        // IsReady is tested under the lock the worker holds while it stores the app. Work is
        // therefore either queued before the store and drained afterwards, or it sees the app and
        // is posted.
        std::lock_guard lock(WaitingWork().mutex);
        if (!IsReady()) {
            WaitingWork().work.push_back(std::move(work));
            return;
        }
    }
    TaskWorker::Shared().Post(std::move(work));
}

std::string FirebaseApp::ToString(DependencyStatus status) {
    const auto i = static_cast<std::size_t>(status);
    return i < StatusNames.size() ? StatusNames[i] : "unavailable_other";
}

DependencyStatus FirebaseApp::ParseStatus(std::string_view text) {
    for (std::size_t i = 0; i < StatusNames.size(); ++i) {
        if (text == StatusNames[i]) return static_cast<DependencyStatus>(i);
    }
    return DependencyStatus::UnavailableOther;
}

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
    // Settings and the data folder are read here, on the calling (main) thread.
    AnalyticsJournal::Open();
    const std::string statusText = engine::Settings::GetString(DependencyStatusSetting, "available");
    const DependencyStatus status = ParseStatus(statusText);
    // A configured unavailable_other and an unknown text both parse to this status, so the text
    // itself is compared to warn about the unknown one alone.
    if (status == DependencyStatus::UnavailableOther && statusText != StatusNames.back()) {
        engine::Debug::LogWarning(std::string("Unknown value of ") + DependencyStatusSetting +
                                  "; the dependency check reports unavailable_other");
    }
    TaskWorker::Shared().Post([status, onDone = std::move(onDone)] {
        // A repeated check leaves an existing app in place; after Reset the same static object is
        // published again.
        if (status == DependencyStatus::Available && !DefaultApp().load()) {
            static FirebaseApp app;
            std::lock_guard lock(WaitingWork().mutex);
            DefaultApp().store(&app);
        }
        AnalyticsJournal::Write("app", "dependency_check", {{"status", ToString(status)}});
        if (onDone) onDone(status);
        if (status == DependencyStatus::Available) RunWaitingWork();
    });
}

FirebaseApp* FirebaseApp::DefaultInstance() {
    return DefaultApp().load();
}

void FirebaseApp::SetLogLevel(LogLevel level) {
    Level().store(level);
    AnalyticsJournal::Write("app", "log_level", {{"level", static_cast<int>(level)}});
}

LogLevel FirebaseApp::GetLogLevel() {
    return Level().load();
}

void FirebaseApp::Reset() {
    std::lock_guard lock(WaitingWork().mutex);
    WaitingWork().work.clear();
    DefaultApp().store(nullptr);
    Level().store(LogLevel::Info);
}

bool FirebaseApp::RequireReady(std::string_view operation) {
    if (IsReady()) return true;
    engine::Debug::LogError(std::string(operation) +
                            " was called before the analytics app was ready; the call is dropped");
    return false;
}

}  // namespace sdk
