// Analytics through the game's managers: the readiness gate, formatting,
// reserved names and the persistent user id, read back from the journal.
#include <regex>
#include <stdexcept>

#include "platform_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;
using Format = FirebaseAnalyticsManager::FormatType;

// Adds nothing to PlatformFixture, whose helpers create the managers, run frames until work
// settles and read back the journal of SDK calls. The separate type gives these tests their own
// suite.
class FirebaseAnalyticsTest : public PlatformFixture {};

// Calls made before readiness wait in the static functionQueue and run once, in call order, when
// the dependency check succeeds.
TEST_F(FirebaseAnalyticsTest, EventsBeforeReadinessAreSentOnceInOrderAfterIt) {
    AddManagers();
    FirebaseAnalyticsManager::LogEvent("First Event");
    FirebaseAnalyticsManager::LogEvent("Second Event", "Some Label", "Some Value");
    FirebaseAnalyticsManager::LogScreen("Main Menu");
    EXPECT_TRUE(GameEventNames().empty());
    // Events and screens share one queue, which keeps their order relative to each other.
    EXPECT_EQ(FirebaseManager::functionQueue.size(), 3u);

    Settle();
    Settle();  // more frames send nothing again
    // app_open is sent by readiness itself, ahead of whatever was waiting in the queue.
    const std::vector<std::string> expected = {"app_open", "first_event", "second_event"};
    EXPECT_EQ(GameEventNames(), expected);
    const auto second = GameEvents()[2];
    // The label becomes the parameter's name and the third argument its value; both are formatted
    // like the event name.
    EXPECT_EQ(second["parameters"], (nlohmann::json{{"some_label", "some_value"}}));
    const auto screens = JournalCalls("analytics", "screen");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]["screen_name"], "main_menu");
    EXPECT_EQ(screens[0]["screen_class"], "");
    EXPECT_TRUE(FirebaseManager::functionQueue.empty());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "Firebase initialised successfully!"));
}

TEST_F(FirebaseAnalyticsTest, FailedDependencyCheckKeepsEverythingQueued) {
    // Set before the managers are added, because they start the dependency check.
    Settings::Set(sdk::FirebaseApp::DependencyStatusSetting, "unavailable_missing");
    AddManagers();
    FirebaseAnalyticsManager::LogEvent("held");
    Settle();
    EXPECT_FALSE(FirebaseManager::IsInitialised());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error,
                                       "Could not resolve all firebase dependencies: unavailable_missing"));
    EXPECT_TRUE(GameEventNames().empty());
    // The queue is neither sent nor dropped after a failed check: the one held event is still
    // there.
    EXPECT_EQ(FirebaseManager::functionQueue.size(), 1u);
}

// Text is put in lower case, spaces become underscores and the result is cut to a length that
// depends on the type: 40 for event and parameter names, 100 for parameter values, 24 for property
// names and 36 for property values.
TEST_F(FirebaseAnalyticsTest, FixFormattingLimits) {
    struct Case {
        std::string input;
        Format type;
        std::string expected;
    };
    const std::string fifty(50, 'a');
    const std::string forty(40, 'b');
    // A type outside the enum falls back to the shortest limit, 24. In the last row the input has
    // 42 characters in 44 bytes. The accented capital is the 40th character, so it is kept and
    // lowered, giving 40 characters in 41 bytes.
    const std::vector<Case> cases = {
        {"Session Exit Stats", Format::EventName, "session_exit_stats"},
        {fifty, Format::EventName, std::string(40, 'a')},
        {fifty, Format::EventParameterName, std::string(40, 'a')},
        {std::string(120, 'C'), Format::EventParameterValue, std::string(100, 'c')},
        {std::string(30, 'X'), Format::UserPropertyName, std::string(24, 'x')},
        {forty, Format::UserPropertyValue, std::string(36, 'b')},
        {fifty, static_cast<Format>(9), std::string(24, 'a')},
        {"", Format::EventName, ""},
        // Characters, not bytes, are counted and none is cut in half.
        {std::string(39, 'a') + "\xC3\x89t\xC3\xA9", Format::EventName, std::string(39, 'a') + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirebaseAnalyticsManager::FixFormatting(c.input, c.type), c.expected) << c.input;
    }
}

// With a name and one text, the text becomes the parameter's name and its value stays empty. With
// two texts or a text and a number, the first names the parameter and the second is its value.
TEST_F(FirebaseAnalyticsTest, TwoTextEventNamesItsParameterAfterTheValue) {
    AddManagers();
    Settle();
    // The token has 46 characters: 26 letters, 10 digits and 10 more letters. Cut to 40 it keeps
    // the first 36 and four of the last ten, hence the ending abcd below.
    const std::string token = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789ABCDEFGHIJ";
    const std::size_t before = JournalCalls("analytics", "event").size();
    FirebaseAnalyticsManager::LogEvent("messaging_token", token);
    FirebaseAnalyticsManager::LogEvent("Crash Event", "Map ID: 1", "Map enter time: 4.5");
    FirebaseAnalyticsManager::LogEvent("Session Exit Stats", "3 Refuels", 7);
    FirebaseAnalyticsManager::LogEvent("floaty", "ratio", 0.5f);
    auto events = JournalCalls("analytics", "event");
    // Keeps one earlier event in front, so the four new ones sit at indexes 1 to 4 of 5. This
    // needs at least one event beforehand, which app_open at readiness provides.
    events.erase(events.begin(), events.begin() + static_cast<long>(before) - 1);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1]["name"], "messaging_token");
    nlohmann::json expectedParameter = {{"abcdefghijklmnopqrstuvwxyz0123456789abcd", ""}};
    EXPECT_EQ(events[1]["parameters"], expectedParameter);
    EXPECT_EQ(events[2]["name"], "crash_event");
    // Only the spaces are replaced; the colon and the decimal point pass through.
    EXPECT_EQ(events[2]["parameters"]["map_id:_1"], "map_enter_time:_4.5");
    EXPECT_EQ(events[3]["name"], "session_exit_stats");
    // Numbers stay numbers in the journal: 7 is not turned into text.
    EXPECT_EQ(events[3]["parameters"]["3_refuels"], 7);
    // 0.5 is exact in binary, so widening the float to double loses nothing and an exact
    // comparison holds.
    EXPECT_DOUBLE_EQ(events[4]["parameters"]["ratio"].get<double>(), 0.5);
}

TEST_F(FirebaseAnalyticsTest, ReservedNamesAreRefusedOnlyInDebugMode) {
    for (bool debugMode : {true, false}) {
        SCOPED_TRACE(debugMode);
        // Each mode gets clean SDKs, an empty log capture and its own scene, so the second pass
        // cannot see events or errors from the first.
        ResetSdks();
        Debug::ClearCapture();
        scene = std::make_unique<Scene>("Test");
        loop->SetScene(scene.get());
        AddManagers(debugMode);
        Settle();
        // The reserved word is found inside a longer name, not just as the whole name.
        FirebaseAnalyticsManager::LogEvent("my_error_event");
        // When the event is refused, the last name is still app_open, so back() has an element to
        // return in both modes.
        const bool sent = GameEventNames().back() == "my_error_event";
        EXPECT_EQ(sent, !debugMode);
        EXPECT_EQ(
            Debug::CaptureContains(LogType::Error,
                                   "error is reserved for internal use and cannot be used as an event name!"),
            debugMode);
    }
}

TEST_F(FirebaseAnalyticsTest, FirstRunMakesAnIdThatLaterRunsReadBack) {
    FirebaseManager* first = AddManagers();
    EXPECT_TRUE(first->isFirstSession);
    const std::string id = first->persistantUserId;
    // The pattern is a random (version 4) UUID in lower case: the third group starts with 4 and
    // the fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    // The id is stored as soon as it is made, before readiness, so a run that never becomes ready
    // still keeps it.
    EXPECT_EQ(PlayerPrefs::GetString(FirebaseManager::UserIdKey), id);
    Settle();
    // Readiness sets the id on analytics and crash reports.
    ASSERT_EQ(JournalCalls("analytics", "user_id").size(), 1u);
    EXPECT_EQ(JournalCalls("analytics", "user_id")[0]["id"], id);
    EXPECT_EQ(JournalCalls("crashlytics", "user_id")[0]["id"], id);

    // A later run: a new scene, the same store.
    scene = std::make_unique<Scene>("Second run");
    loop->SetScene(scene.get());
    FirebaseManager* second = AddManagers();
    // A stored id is what marks a later session, so the flag and the id have to agree.
    EXPECT_FALSE(second->isFirstSession);
    EXPECT_EQ(second->persistantUserId, id);
}

TEST_F(FirebaseAnalyticsTest, ErrorsPropertiesAndExceptionsGoToCrashReports) {
    AddManagers();
    // Crash log messages keep their capitals and spaces, unlike event names.
    FirebaseAnalyticsManager::LogError("IAS data corrupt - bad");
    FirebaseAnalyticsManager::LogException(std::out_of_range("index 7"));
    FirebaseAnalyticsManager::SetUserProperty("Zelkin Games Installed", std::string(40, '9'));
    Settle();
    ASSERT_EQ(JournalCalls("crashlytics", "log").size(), 1u);
    EXPECT_EQ(JournalCalls("crashlytics", "log")[0]["message"], "IAS data corrupt - bad");
    const auto nonFatal = JournalCalls("crashlytics", "non_fatal");
    ASSERT_EQ(nonFatal.size(), 1u);
    // The type is recorded as a readable qualified name, separate from the what() text.
    EXPECT_EQ(nonFatal[0]["type"], "std::out_of_range");
    EXPECT_EQ(nonFatal[0]["message"], "index 7");
    const auto property = JournalCalls("analytics", "user_property");
    ASSERT_EQ(property.size(), 1u);
    EXPECT_EQ(property[0]["name"], "zelkin_games_installed");
    // 40 digits are cut to the 36 allowed for a property value.
    EXPECT_EQ(property[0]["value"], std::string(36, '9'));
    // A user property is also written as a crash report key, under the same formatted name.
    EXPECT_EQ(JournalCalls("crashlytics", "custom_key")[0]["key"], "zelkin_games_installed");
}

TEST_F(FirebaseAnalyticsTest, CollectionSwitchStopsRecording) {
    AddManagers();
    Settle();
    FirebaseAnalyticsManager::SetAnalyticsEnabled(false);
    FirebaseAnalyticsManager::LogEvent("while_off");
    FirebaseAnalyticsManager::SetAnalyticsEnabled(true);
    FirebaseAnalyticsManager::LogEvent("while_on");
    // An event logged while collection is off is dropped, not held: it does not appear after
    // switching back on.
    const std::vector<std::string> expected = {"app_open", "while_on"};
    EXPECT_EQ(GameEventNames(), expected);
}

TEST_F(FirebaseAnalyticsTest, IdentifierAndTimestampHelpers) {
    FirebaseManager* manager = AddManagers();
    manager->uniqueGameIdentifier = "com.zelkin.drivegame";
    EXPECT_EQ(manager->GetPathFriendlyIdentifier(), "com_zelkin_drivegame");
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Both clocks count whole seconds since the epoch. The margin of 2 covers a second ticking
    // over between the two reads.
    EXPECT_NEAR(static_cast<double>(manager->GetTimestamp()), static_cast<double>(now), 2.0);
    EXPECT_TRUE(manager->serverKey.empty());
}

}  // namespace
