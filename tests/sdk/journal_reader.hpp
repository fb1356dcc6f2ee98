#pragma once
// Test helpers around the analytics stand-ins: a fresh data folder, every
// SDK back to start-up, and the journal file read back as JSON objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/crashlytics.hpp"
#include "sdk/analytics/firebase_analytics.hpp"
#include "sdk/analytics/firebase_app.hpp"
#include "sdk/analytics/task_worker.hpp"
#include "sdk/messaging/firebase_messaging.hpp"

namespace testing_support {

// A new empty data folder for one test, removed afterwards.
class TempDataFolder {
public:
    TempDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "drive-platform-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
        engine::Application::SetPersistentDataPath(path);
    }
    ~TempDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Every analytics and messaging stand-in back to how a run starts.
inline void ResetSdks() {
    sdk::TaskWorker::Shared().WaitIdle();
    sdk::FirebaseApp::Reset();
    sdk::FirebaseAnalytics::Reset();
    sdk::Crashlytics::Reset();
    sdk::FirebaseMessaging::Reset();
    sdk::AnalyticsJournal::Reset();
}

inline std::vector<nlohmann::json> ReadJournal() {
    std::vector<nlohmann::json> lines;
    const std::string path = sdk::AnalyticsJournal::Path();
    if (path.empty()) return lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

// The journal lines of one call of one SDK, in order.
inline std::vector<nlohmann::json> JournalCalls(const std::string& sdkName, const std::string& call) {
    std::vector<nlohmann::json> out;
    for (auto& j : ReadJournal()) {
        if (j.value("sdk", "") == sdkName && j.value("call", "") == call) out.push_back(j);
    }
    return out;
}

// Names of the analytics events recorded so far, in order.
inline std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (auto& j : JournalCalls("analytics", "event")) names.push_back(j["name"]);
    return names;
}

}  // namespace testing_support
