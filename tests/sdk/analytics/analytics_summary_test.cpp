// The journal summary command on a journal the stand-ins wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "sdk/journal_reader.hpp"

namespace {

using namespace testing_support;

// Returns what the command writes to standard output, or an empty string if it cannot be started.
// Standard error is left out unless the command redirects it.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

TEST(AnalyticsSummaryTest, CountsEventsByNameAndListsScreensInOrder) {
    engine::Settings::Clear();
    ResetSdks();
    TempDataFolder data;
    sdk::FirebaseApp::CheckAndFixDependenciesAsync(nullptr);
    sdk::TaskWorker::Shared().WaitIdle();
    for (const char* name : {"app_open", "ias_click", "ias_click", "crash_event", "ias_click"}) {
        sdk::FirebaseAnalytics::LogEvent(name);
    }
    for (const char* screen : {"main_menu", "in_game", "main_menu"})
        sdk::FirebaseAnalytics::SetCurrentScreen(screen, "");
    const std::string path = sdk::AnalyticsJournal::Path();
    // The path is read first, then the reset finishes the SDKs' work on the journal before the
    // test adds to the file itself.
    ResetSdks();
    // The temporary stream closes at the end of the statement, so the broken line is on disk
    // before the script runs.
    std::ofstream(path, std::ios::app) << "{broken\n";

    const char* source = std::getenv("DRIVE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string out =
        RunCommand(std::string("python3 ") + source + "/scripts/analytics-summary '" + path + "'");
    EXPECT_NE(out.find("1 damaged lines skipped"), std::string::npos) << out;
    // The most frequent name comes first, and the total of 5 leaves out the damaged line.
    EXPECT_NE(
        out.find("Events per name (5):\n       3  ias_click\n       1  app_open\n       1  crash_event\n"),
        std::string::npos)
        << out;
    // Screens are a sequence, not a tally: main_menu is listed at both 1 and 3.
    EXPECT_NE(
        out.find("Screens in order (3):\n       1. main_menu\n       2. in_game\n       3. main_menu\n"),
        std::string::npos)
        << out;
    EXPECT_NE(
        RunCommand(std::string("python3 ") + source + "/scripts/analytics-summary /nonexistent/x.jsonl 2>&1")
            .find("cannot read /nonexistent/x.jsonl"),
        std::string::npos);
}

}  // namespace
