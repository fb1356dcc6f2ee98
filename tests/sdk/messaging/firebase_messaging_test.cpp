// The messaging stand-in: start after the app, the token on the worker,
// topic tasks and their outcomes.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/debug.hpp"
#include "sdk/journal_reader.hpp"

namespace {

using namespace testing_support;
using engine::Settings;

// Fixture with the messaging SDK reset and no app started. Tests call StartApp themselves, because
// much of the behaviour checked here differs before and after that point.
class FirebaseMessagingSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Clear();
        engine::Debug::ClearCapture();
        ResetSdks();
    }
    void TearDown() override {
        ResetSdks();
        Settings::Clear();
    }
    void StartApp() {
        sdk::FirebaseApp::CheckAndFixDependenciesAsync(nullptr);
        // On return the check is done, along with the work it set off on the worker, so tests can
        // look at results without further waiting.
        sdk::TaskWorker::Shared().WaitIdle();
    }
    TempDataFolder data;
};

TEST_F(FirebaseMessagingSdkTest, TheTokenComesOnTheWorkerOnlyAfterTheAppStarts) {
    std::mutex m;
    std::vector<std::string> tokens;
    bool onWorker = false;
    sdk::FirebaseMessaging::AddTokenReceivedListener([&](const std::string& t) {
        std::lock_guard lock(m);
        tokens.push_back(t);
        onWorker = sdk::TaskWorker::Shared().OnWorkerThread();
    });
    // Gives a token sent too early the chance to arrive, so the empty list means something.
    sdk::TaskWorker::Shared().WaitIdle();
    EXPECT_TRUE(tokens.empty());
    StartApp();
    {
        // The listener fills these variables on the worker thread, hence the lock on both sides.
        std::lock_guard lock(m);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_TRUE(onWorker);
        EXPECT_EQ(tokens[0], sdk::FirebaseMessaging::Token());
        EXPECT_NE(tokens[0].find(":APA91b"), std::string::npos);
    }
    // A listener added later gets the same token.
    std::string late;
    sdk::FirebaseMessaging::AddTokenReceivedListener([&](const std::string& t) { late = t; });
    sdk::TaskWorker::Shared().WaitIdle();
    // The token is kept and handed to late listeners too, so adding one after the start does not
    // miss it.
    EXPECT_EQ(late, tokens[0]);
}

TEST_F(FirebaseMessagingSdkTest, TopicTasksEndAsConfiguredAndBadNamesFault) {
    StartApp();
    struct Case {
        const char* outcomeSetting;
        std::string topic;
        bool faulted, cancelled;
        std::string error;
    };
    // The first three rows follow the configured outcome. The last two ask for "completed" and
    // fault all the same, because the name is checked regardless of the setting.
    const std::vector<Case> cases = {
        {"completed", "news", false, false, ""},
        {"faulted", "news", true, false, "The topic request failed"},
        {"cancelled", "news", false, true, ""},
        {"completed", "bad topic!", true, false, "Invalid topic name"},
        {"completed", "", true, false, "Invalid topic name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outcomeSetting) + " " + c.topic);
        // Set before the request, so each task ends in the way its row asks for.
        Settings::Set(sdk::FirebaseMessaging::TaskOutcomeSetting, c.outcomeSetting);
        auto task = sdk::FirebaseMessaging::SubscribeAsync(c.topic);
        sdk::TaskWorker::Shared().WaitIdle();
        ASSERT_TRUE(task->IsCompleted());
        EXPECT_EQ(task->IsFaulted(), c.faulted);
        EXPECT_EQ(task->IsCanceled(), c.cancelled);
        EXPECT_EQ(task->Exception(), c.error);
        // A continuation added after the end still runs, on the worker.
        bool ranOnWorker = false;
        task->ContinueWith(
            [&](const sdk::MessagingTask&) { ranOnWorker = sdk::TaskWorker::Shared().OnWorkerThread(); });
        sdk::TaskWorker::Shared().WaitIdle();
        EXPECT_TRUE(ranOnWorker);
    }
    // Only the first row subscribed. The faulted and cancelled requests for the same topic neither
    // add a second entry nor remove the first.
    EXPECT_EQ(sdk::FirebaseMessaging::SubscribedTopics(), std::vector<std::string>{"news"});
    Settings::Set(sdk::FirebaseMessaging::TaskOutcomeSetting, "completed");
    sdk::FirebaseMessaging::UnsubscribeAsync("news");
    sdk::TaskWorker::Shared().WaitIdle();
    EXPECT_TRUE(sdk::FirebaseMessaging::SubscribedTopics().empty());
    // One line for each of the five rows: requests that fault or are cancelled are journalled as
    // well.
    EXPECT_EQ(JournalCalls("messaging", "subscribe").size(), 5u);
}

TEST_F(FirebaseMessagingSdkTest, RequestsBeforeStartWaitForIt) {
    auto task = sdk::FirebaseMessaging::SubscribeAsync("early");
    sdk::TaskWorker::Shared().WaitIdle();
    // An idle worker does not mean a finished task here: the request is held back until the app
    // starts, and StartApp then completes it.
    EXPECT_FALSE(task->IsCompleted());
    StartApp();
    EXPECT_TRUE(task->IsCompleted());
    sdk::FirebaseMessaging::Send({});  // fine once started
    EXPECT_EQ(sdk::FirebaseMessaging::SentMessages().size(), 1u);
}

// Unlike a topic request, a message sent too early is not kept for later but dropped with an
// error.
TEST_F(FirebaseMessagingSdkTest, SendBeforeStartIsRefused) {
    sdk::FirebaseMessaging::Send({});
    EXPECT_TRUE(sdk::FirebaseMessaging::SentMessages().empty());
    EXPECT_TRUE(
        engine::Debug::CaptureContains(engine::LogType::Error, "FirebaseMessaging.Send was called before"));
}

}  // namespace
