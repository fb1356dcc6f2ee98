// Push messaging through the game's manager: topic state, subscribe
// outcomes, token and message reports, and upstream sends.
#include "engine/platform/file_store.hpp"
#include "platform_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

// Uses PlatformFixture unchanged. Topic state lives in PlayerPrefs under firebase_messaging_state_
// plus the topic, and the tests compare it with what the SDK recorded.
class FirebaseMessagingTest : public PlatformFixture {};

// A topic with no stored key counts as subscribed; only a stored 0 makes it unsubscribed. The
// first check works before any manager exists.
TEST_F(FirebaseMessagingTest, FreshInstallCountsTopicsAsSubscribedAndCreatesMain) {
    EXPECT_TRUE(FirebaseMessagingManager::IsSubscribed("news"));
    // Asking about a topic does not create its key.
    EXPECT_FALSE(PlayerPrefs::HasKey("firebase_messaging_state_main"));
    AddManagers();
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("firebase_messaging_state_main", -1), 1);
    PlayerPrefs::SetInt("firebase_messaging_state_news", 0);
    EXPECT_FALSE(FirebaseMessagingManager::IsSubscribed("news"));
}

TEST_F(FirebaseMessagingTest, ReadinessSubscribesRemoteConfig) {
    int completed = 0;
    // Registered before the managers exist, so the subscription made at readiness cannot be
    // missed.
    FirebaseMessagingManager::OnSubscribeActionComplete.Subscribe([&] { ++completed; });
    AddManagers();
    Settle();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("firebase_messaging_state_REMOTE_CONFIG", -1), 1);
    // The main topic has a stored state but no subscription at the SDK; REMOTE_CONFIG has both.
    EXPECT_EQ(sdk::FirebaseMessaging::SubscribedTopics(), std::vector<std::string>{"REMOTE_CONFIG"});
    const auto requests = JournalCalls("messaging", "subscribe");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["topic"], "REMOTE_CONFIG");
}

TEST_F(FirebaseMessagingTest, FailedOrCancelledRequestsLeaveTheStoredState) {
    struct Case {
        const char* outcome;
        const char* reasonStart;
        bool reported;
    };
    // Both outcomes raise the failure event, but only a fault is also written to the crash log; a
    // cancelled request is not treated as an error.
    for (const Case& c :
         {Case{"faulted", "Failed with error: ", true}, Case{"cancelled", "Cancelled", false}}) {
        SCOPED_TRACE(c.outcome);
        AddManagers();
        Settle();
        std::vector<std::string> reasons;
        FirebaseMessagingManager::OnSubscribeActionFailed.Subscribe(
            [&](const std::string& r) { reasons.push_back(r); });
        // A successful subscribe would store 1, so a remaining 0 shows that the failure left the
        // state alone.
        PlayerPrefs::SetInt("firebase_messaging_state_news", 0);
        Settings::Set(sdk::FirebaseMessaging::TaskOutcomeSetting, c.outcome);
        Settings::Set(sdk::FirebaseMessaging::FaultMessageSetting, "server unreachable");
        FirebaseMessagingManager::Subscribe("news");
        Settle();
        EXPECT_EQ(PlayerPrefs::GetInt("firebase_messaging_state_news", -1), 0);
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_EQ(reasons[0].rfind(c.reasonStart, 0), 0u) << reasons[0];
        const auto logs = JournalCalls("crashlytics", "log");
        // The empty check comes first because back() on an empty list is undefined, and in the
        // cancelled case there may be no log at all.
        EXPECT_EQ(!logs.empty() && logs.back()["message"] == "Subscribe - server unreachable", c.reported);
        // With the normal outcome restored, the REMOTE_CONFIG subscription at the next readiness
        // completes.
        Settings::Set(sdk::FirebaseMessaging::TaskOutcomeSetting, "completed");
        // Restarts the fixture by hand so each case has fresh managers and handlers. SetUp has to
        // come last, since the test framework calls TearDown once more after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(FirebaseMessagingTest, UnsubscribeStoresZero) {
    int completed = 0;
    FirebaseMessagingManager::OnUnsubscribeActionComplete.Subscribe([&] { ++completed; });
    AddManagers();
    FirebaseMessagingManager::Unsubscribe("news");  // waits for readiness
    Settle();
    // The subscription made at readiness raises a different event, so this single count belongs to
    // the news topic.
    EXPECT_EQ(completed, 1);
    // A 0 is stored instead of removing the key, because a missing key would read as subscribed
    // again.
    EXPECT_EQ(PlayerPrefs::GetInt("firebase_messaging_state_news", -1), 0);
    EXPECT_FALSE(FirebaseMessagingManager::IsSubscribed("news"));
}

TEST_F(FirebaseMessagingTest, SendBeforeReadinessUsesTheTokenKnownWhenItIsSent) {
    FirebaseManager* manager = AddManagers();
    FirebaseMessagingManager::Send("Hello", "World");
    EXPECT_TRUE(sdk::FirebaseMessaging::SentMessages().empty());
    Settle();
    const auto sent = sdk::FirebaseMessaging::SentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(manager->messagingManager->registrationToken.empty());
    // The recipient is read when the queued send runs. A token captured at the call would be the
    // one known before readiness.
    EXPECT_EQ(sent[0].To, manager->messagingManager->registrationToken);
    EXPECT_EQ(sent[0].To, sdk::FirebaseMessaging::Token());
    const std::map<std::string, std::string> data = {{"title", "Hello"}, {"body", "World"}};
    EXPECT_EQ(sent[0].Data, data);
    EXPECT_EQ(JournalCalls("messaging", "send").size(), 1u);
}

TEST_F(FirebaseMessagingTest, TokenAndMessagesAreReported) {
    // One good message and one broken line wait in the inbox.
    ASSERT_TRUE(FileStore::WriteAllText(sdk::FirebaseMessaging::InboxFile,
                                        "{\"from\":\"/topics/News\",\"data\":{\"k\":\"v\"}}\nnot json\n"));
    FirebaseManager* manager = AddManagers();
    Settle();
    sdk::FirebaseMessage injected;
    injected.From = "Sender 42";
    // Covers the second way in: this message arrives while running, whereas the inbox file was
    // read earlier.
    sdk::FirebaseMessaging::InjectMessage(injected);
    Settle();

    const auto events = JournalCalls("analytics", "event");
    std::vector<nlohmann::json> tokenEvents, messageEvents;
    for (const auto& e : events) {
        if (e["name"] == "messaging_token") tokenEvents.push_back(e);
        if (e["name"] == "messaging_message") messageEvents.push_back(e);
    }
    ASSERT_EQ(tokenEvents.size(), 1u);
    // The token itself is the parameter's name, so the expected key goes through the same lowering
    // and cut to 40 characters.
    std::string expectedName =
        FirebaseAnalyticsManager::FixFormatting(manager->messagingManager->registrationToken,
                                                FirebaseAnalyticsManager::FormatType::EventParameterName);
    EXPECT_TRUE(tokenEvents[0]["parameters"].contains(expectedName));
    ASSERT_EQ(messageEvents.size(), 2u);
    // The inbox message was handled before the injected one, so it comes first. Senders are
    // formatted as parameter names: capitals are lowered and the space in Sender 42 becomes an
    // underscore.
    EXPECT_TRUE(messageEvents[0]["parameters"].contains("/topics/news"));
    EXPECT_TRUE(messageEvents[1]["parameters"].contains("sender_42"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "Received messaging token!"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "Received message from Sender 42"));
    // Lines are counted from 1. The broken second line is skipped with a warning and does not stop
    // the good one from being delivered.
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "Line 2 of the messaging inbox"));
    // A read inbox ends up under the delivered name, so the next run does not deliver the same
    // messages again.
    EXPECT_FALSE(FileStore::Exists(sdk::FirebaseMessaging::InboxFile));
    EXPECT_TRUE(FileStore::Exists(sdk::FirebaseMessaging::DeliveredInboxFile));
}

TEST_F(FirebaseMessagingTest, TheTokenSurvivesRuns) {
    AddManagers();
    Settle();
    const std::string token = sdk::FirebaseMessaging::Token();
    // Without this check two empty tokens would compare equal at the end and the test would prove
    // nothing.
    ASSERT_FALSE(token.empty());
    // Resets the SDKs between the runs, so the second manager has to get the same token from what
    // was stored.
    ResetSdks();
    scene = std::make_unique<Scene>("Second run");
    loop->SetScene(scene.get());
    FirebaseManager* manager = AddManagers();
    Settle();
    EXPECT_EQ(manager->messagingManager->registrationToken, token);
}

}  // namespace
