// The analytics stand-ins: the journal lines they write, the dependency
// check on the worker, calls refused before start, and the collector.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/platform/file_store.hpp"
#include "sdk/journal_reader.hpp"
#include "sdk/local_http_server.hpp"

namespace {

using namespace testing_support;
using engine::Debug;
using engine::LogType;
using engine::Settings;

// Fixture that gives each test an empty data folder, default settings, a clear log capture and
// SDKs in their start-up state. Tests put their settings in place first and then call Start, which
// runs the dependency check that decides whether an app exists.
class AnalyticsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Clear();
        Debug::ClearCapture();
        // ResetSdks waits for the shared worker before it resets anything, so a task left over
        // from an earlier test cannot write into this one.
        ResetSdks();
    }
    void TearDown() override {
        // The reset comes before the settings are cleared and while the data folder still exists,
        // because gtest runs TearDown before it destroys the fixture's members.
        ResetSdks();
        Settings::Clear();
    }
    // Start-up as the game does it; returns the status the callback saw.
    sdk::DependencyStatus Start() {
        // Starts as a failure value, so a callback that never ran cannot pass for Available.
        sdk::DependencyStatus seen = sdk::DependencyStatus::UnavailableOther;
        std::thread::id callbackThread;
        sdk::FirebaseApp::CheckAndFixDependenciesAsync([&](sdk::DependencyStatus s) {
            seen = s;
            callbackThread = std::this_thread::get_id();
        });
        // The callback writes to locals of this function by reference, so the worker has to be
        // idle before they are read or go out of scope.
        sdk::TaskWorker::Shared().WaitIdle();
        EXPECT_NE(callbackThread, std::this_thread::get_id());
        return seen;
    }
    // Being a member, the folder is made before SetUp runs and removed after TearDown, so both
    // resets happen with a valid data path.
    TempDataFolder data;
};

// Six SDK calls plus the dependency check made by Start give the seven lines expected below, and
// the indexes 0 to 6 follow the order of the calls.
TEST_F(AnalyticsSdkTest, EveryCallIsAJournalLineWithItsFields) {
    ASSERT_EQ(Start(), sdk::DependencyStatus::Available);
    sdk::FirebaseAnalytics::LogEvent(
        "ias_click", {sdk::Parameter("label", std::string("com.zelkin.x")),
                      sdk::Parameter("count", std::int64_t{3}), sdk::Parameter("ratio", 0.25)});
    sdk::FirebaseAnalytics::SetCurrentScreen("menu", "");
    sdk::FirebaseAnalytics::SetUserProperty("zelkin_games_installed", "2");
    sdk::Crashlytics::Log("IAS image download error - 404");
    sdk::Crashlytics::LogException({"std::runtime_error", "boom"});
    sdk::Crashlytics::SetCustomKey("k", "v");

    EXPECT_EQ(sdk::AnalyticsJournal::Path(), data.path + "/analytics.jsonl");
    const auto lines = ReadJournal();
    // An assertion rather than an expectation, since the indexing further down would run past the
    // end of a shorter list.
    ASSERT_EQ(lines.size(), 7u);
    long long lastTs = 0, lastSeq = 0;
    for (const auto& line : lines) {
        // Two lines may share a millisecond, so the time may repeat but not go back. The sequence
        // number must grow strictly, and as lastSeq starts at 0 the first one has to be at least
        // 1.
        EXPECT_GE(line["ts"].get<long long>(), lastTs);
        EXPECT_GT(line["seq"].get<long long>(), lastSeq);
        EXPECT_GT(line["ts"].get<long long>(), 1700000000000LL);  // milliseconds since 1970
        lastTs = line["ts"];
        lastSeq = line["seq"];
    }
    EXPECT_EQ(lines[0]["call"], "dependency_check");
    EXPECT_EQ(lines[0]["status"], "available");
    // Compared as JSON values, so the count and the ratio must have been written as numbers; a
    // string "3" would not be equal to 3.
    const nlohmann::json parameters = {{"label", "com.zelkin.x"}, {"count", 3}, {"ratio", 0.25}};
    EXPECT_EQ(lines[1]["parameters"], parameters);
    EXPECT_EQ(lines[2]["screen_name"], "menu");
    EXPECT_EQ(lines[3]["value"], "2");
    EXPECT_EQ(lines[4]["sdk"], "crashlytics");
    EXPECT_EQ(lines[5]["type"], "std::runtime_error");
    EXPECT_EQ(lines[6]["key"], "k");
}

TEST_F(AnalyticsSdkTest, AFailedCheckLeavesNoAppAndCallsAreRefused) {
    // Has to be set before Start, which is where the check takes its outcome from.
    Settings::Set(sdk::FirebaseApp::DependencyStatusSetting, "unavailable_updating");
    EXPECT_EQ(Start(), sdk::DependencyStatus::UnavailableUpdating);
    EXPECT_EQ(sdk::FirebaseApp::DefaultInstance(), nullptr);
    sdk::FirebaseAnalytics::LogEvent("dropped");
    sdk::Crashlytics::Log("dropped");
    // Both SDKs depend on the app: without one, neither the event nor the crash log reaches the
    // journal.
    EXPECT_TRUE(JournalCalls("analytics", "event").empty());
    EXPECT_TRUE(JournalCalls("crashlytics", "log").empty());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error,
                                       "FirebaseAnalytics.LogEvent was called before the analytics app"));
    // The check itself is still journalled when it fails, so the file shows why the later calls
    // are absent.
    EXPECT_EQ(JournalCalls("app", "dependency_check")[0]["status"], "unavailable_updating");
}

TEST_F(AnalyticsSdkTest, StatusNamesReadBackAndUnknownOnesAreOther) {
    // Walks the enumerators by number, which relies on them being contiguous from 0 with
    // UnavailableOther as the last. A status added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(sdk::DependencyStatus::UnavailableOther); ++i) {
        const auto status = static_cast<sdk::DependencyStatus>(i);
        EXPECT_EQ(sdk::FirebaseApp::ParseStatus(sdk::FirebaseApp::ToString(status)), status);
    }
    Settings::Set(sdk::FirebaseApp::DependencyStatusSetting, "maybe");
    EXPECT_EQ(Start(), sdk::DependencyStatus::UnavailableOther);
    // UnavailableOther is also the value Start begins with, so the warning is what shows that the
    // unknown setting was read.
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "Unknown value of firebase.dependency_status"));
}

// Switching collection off drops the crash lines in between for good: "hidden" does not turn up
// after collection is back on.
TEST_F(AnalyticsSdkTest, CrashCollectionOffStopsCrashLines) {
    Start();
    sdk::Crashlytics::SetCrashlyticsCollectionEnabled(false);
    sdk::Crashlytics::Log("hidden");
    sdk::Crashlytics::SetCrashlyticsCollectionEnabled(true);
    sdk::Crashlytics::Log("seen");
    const auto logs = JournalCalls("crashlytics", "log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["message"], "seen");
    // Both switches are journalled, including the one that turns collection off.
    EXPECT_EQ(JournalCalls("crashlytics", "collection").size(), 2u);
}

TEST_F(AnalyticsSdkTest, AJournalNameThatLeavesTheFolderIsRefused) {
    Settings::Set(sdk::AnalyticsJournal::FileSetting, "../outside.jsonl");
    Start();
    // A refused name falls back to the default file inside the data folder, so journalling goes
    // on.
    EXPECT_EQ(sdk::AnalyticsJournal::Path(), data.path + "/analytics.jsonl");
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "must be a plain file name"));
}

TEST_F(AnalyticsSdkTest, InvalidTextStillMakesAValidLine) {
    Start();
    // The length is given explicitly: three letters and the bytes 0xFF and 0xFE, which never occur
    // in valid UTF-8. nlohmann's dump throws on such text in its default mode, so the writer has
    // to deal with it.
    sdk::FirebaseAnalytics::LogEvent(std::string("bad\xff\xfe", 5));
    const auto events = JournalCalls("analytics", "event");
    ASSERT_EQ(events.size(), 1u);
    // Only the readable start is compared, which leaves open what the invalid bytes are turned
    // into.
    EXPECT_EQ(events[0]["name"].get<std::string>().substr(0, 3), "bad");
}

// The check and four events make five lines, and with a batch size of 2 they leave as 2, 2 and 1.
// The last one is short of a full batch and goes out only through Reset.
TEST_F(AnalyticsSdkTest, TheCollectorGetsTheLinesInBatches) {
    LocalHttpServer collector;
    Settings::Set(sdk::AnalyticsJournal::CollectorUrlSetting, collector.Url("/collect"));
    Settings::Set(sdk::AnalyticsJournal::BatchSizeSetting, "2");
    Start();  // one line
    for (int i = 0; i < 4; ++i) sdk::FirebaseAnalytics::LogEvent("e" + std::to_string(i));
    sdk::AnalyticsJournal::Reset();  // sends the last, partial batch and waits

    const auto requests = collector.Requests();
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::size_t> sizes;
    std::vector<std::string> calls;
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/collect");
        const auto body = nlohmann::json::parse(r.body);
        EXPECT_EQ(body["app"], "com.zelkin.drivegame");
        sizes.push_back(body["events"].size());
        // Events carry a name; the dependency check does not, so its call stands in for it and the
        // order of all five lines can be compared in one list.
        for (const auto& e : body["events"]) calls.push_back(e.value("name", e["call"].get<std::string>()));
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2, 1}));
    EXPECT_EQ(calls, (std::vector<std::string>{"dependency_check", "e0", "e1", "e2", "e3"}));
}

TEST_F(AnalyticsSdkTest, ARefusingCollectorIsLoggedAndTheFileKeepsTheLines) {
    LocalHttpServer collector(503);
    Settings::Set(sdk::AnalyticsJournal::CollectorUrlSetting, collector.Url("/collect?key=secret-value"));
    // With a batch size of 1 each line is sent by itself, which is why the warning below speaks of
    // a batch of 1 lines.
    Settings::Set(sdk::AnalyticsJournal::BatchSizeSetting, "1");
    Start();
    sdk::FirebaseAnalytics::LogEvent("kept");
    sdk::AnalyticsJournal::Reset();
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning,
                                       "Analytics collector refused a batch of 1 lines (HTTP status 503)"));
    // The query string of a collector address can hold a key, so the warning must not repeat it.
    EXPECT_FALSE(Debug::CaptureContains(LogType::Warning, "secret-value"));
    const auto text = engine::FileStore::ReadAllText("analytics.jsonl");
    ASSERT_TRUE(text);
    // The file is written whatever the collector answers; a refused batch loses nothing locally.
    EXPECT_NE(text->find("\"kept\""), std::string::npos);
}

TEST_F(AnalyticsSdkTest, ACollectorAddressThatIsNotHttpIsRefused) {
    Settings::Set(sdk::AnalyticsJournal::CollectorUrlSetting, "file:///etc/passwd");
    // No event is logged here: Start alone is enough to bring out the error.
    Start();
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "must be http or https; nothing is sent"));
}

// An exception that left the worker's thread function would end the process, so the worker has to
// catch it, log it and carry on; the 2 posted after the failing task shows that it does.
TEST(TaskWorkerTest, TasksRunInOrderAndAFailingOneIsLogged) {
    sdk::TaskWorker worker("test");
    std::vector<int> order;  // written on the worker; read after WaitIdle
    worker.Post([&] { order.push_back(1); });
    worker.Post([&] { throw std::runtime_error("a failing task"); });
    worker.Post([&] { order.push_back(2); });
    worker.WaitIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "a failing task"));
}

// No race against a sleep: a task far in the future cannot be due yet, and a
// due one is waited for by its own signal.
TEST(TaskWorkerTest, DelayedTasksRunWhenDueAndNotBefore) {
    // Declared outside the block so that it outlives the worker and can be read once the worker is
    // destroyed.
    std::atomic<bool> farRan{false};
    {
        sdk::TaskWorker worker("test");
        worker.PostDelayed(std::chrono::hours(1), [&] { farRan = true; });
        worker.WaitIdle();  // does not wait for tasks not yet due
        EXPECT_FALSE(farRan);

        const auto delay = std::chrono::milliseconds(5);
        // Taken before posting, so the measured time cannot come out shorter than the delay. Only
        // this lower bound is checked, as a busy machine may run the task much later.
        const auto posted = std::chrono::steady_clock::now();
        std::promise<std::chrono::steady_clock::time_point> ran;
        worker.PostDelayed(delay, [&] { ran.set_value(std::chrono::steady_clock::now()); });
        EXPECT_GE(ran.get_future().get() - posted, delay);
    }
    EXPECT_FALSE(farRan) << "a task not yet due is dropped with its worker";
}

}  // namespace
