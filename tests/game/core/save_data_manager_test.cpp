// The save store as a scene component: start order, what is stored under
// which key, and what a failed load leaves behind.
#include <gtest/gtest.h>

#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "game/core/save_data_manager.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using Types = SaveDataManager::SaveDataTypes;

// The key names are written out, so renaming one in the manager fails here. Saves stored under the
// old name would no longer be found.
const char kSettingsKey[] = "SavedData_Settings";
const char kAnalyticsKey[] = "SavedData_Analytics";

// Stands in for the game manager: reads the loaded settings in its own start step.
class SettingsReader : public Component {
public:
    // Stays empty if Start never ran or found no save store, which default settings could not tell
    // apart.
    std::optional<SettingsStore> Seen;
    // Copies the settings at this moment, so a load that happens later does not show in Seen.
    void Start() override {
        if (SaveDataManager::Instance) Seen = SaveDataManager::Instance->PlayerSettings;
    }
};

// Gives each test an empty scene, empty settings and an empty preference store in memory. Nothing
// passes from one test to the next, although all three are partly global state.
class SaveDataManagerTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Managers take their key and iteration limit from the settings, so a leftover override
        // would change every stored text.
        Settings::Clear();
        PlayerPrefs::OpenInMemory();
    }
    // The scene is taken down first, while the preferences its components use are still open.
    void TearDown() override {
        SceneFixture::TearDown();
        PlayerPrefs::Close();
        Settings::Clear();
    }

    // A manager on its own object, started (its Start loads the save).
    SaveDataManager* StartManager() {
        auto* manager = scene->CreateGameObject("SaveData")->AddComponent<SaveDataManager>();
        scene->Awaken();
        // Awaken only sets the instance up; the load happens in Start, which runs with the first
        // frame.
        RunFrames(1);
        return manager;
    }

    // Differs from the default record in its first flag and its control method, so a load that
    // quietly falls back to defaults cannot pass for a success.
    static SettingsStore CustomSettings() {
        SettingsStore s(false, true, ControlMethods::Tilt);
        s.IsRightHanded = false;
        return s;
    }
    static AnalyticsStore CustomAnalytics() {
        AnalyticsStore a;
        a.TotalPlays = 3;
        // 12.5 has an exact binary form, so the record can be compared with plain equality after a
        // round trip.
        a.TotalPlayTime = 12.5f;
        a.LastSelectedVehicleID = 2;
        a.HasSelectedControls = true;
        return a;
    }
    // Stored texts made by a manager with the same configuration.
    static std::string StoredText(const SettingsStore& s) { return SaveDataManager().EncryptData(s); }
    // Both overloads build a new manager for each call, so the text follows the key and limit that
    // are in the settings at that moment. The same record under the same configuration gives the
    // same text, which is why tests can compare stored texts directly.
    static std::string StoredText(const AnalyticsStore& a) { return SaveDataManager().EncryptData(a); }
};

TEST_F(SaveDataManagerTest, FreshInstallGivesDefaultsAndWritesNothing) {
    SaveDataManager* manager = StartManager();
    EXPECT_EQ(SaveDataManager::Instance, manager);
    EXPECT_TRUE(manager->PlayerSettings == SettingsStore(true, true, ControlMethods::Joystick));
    EXPECT_TRUE(manager->PlayerAnalytics == AnalyticsStore());
    // Loading alone must not create the keys; they appear with the first save.
    EXPECT_FALSE(PlayerPrefs::HasKey(kSettingsKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(kAnalyticsKey));
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
}

TEST_F(SaveDataManagerTest, LoadsBeforeTheGameManagerStarts) {
    PlayerPrefs::SetString(kSettingsKey, StoredText(CustomSettings()));
    // Created first, with the game manager's order 0: still starts after the save store.
    auto* reader = scene->CreateGameObject("GameManager")->AddComponent<SettingsReader>();
    auto* manager = scene->CreateGameObject("SaveData")->AddComponent<SaveDataManager>();
    // The lower order starts first: -100 comes before the reader's 0, even though the reader was
    // created earlier.
    EXPECT_EQ(manager->ExecutionOrder(), -100);
    scene->Awaken();
    RunFrames(1);
    ASSERT_TRUE(reader->Seen.has_value());
    EXPECT_TRUE(*reader->Seen == CustomSettings());
}

TEST_F(SaveDataManagerTest, SavedRecordsLoadInTheNextRun) {
    SaveDataManager* first = StartManager();
    first->PlayerSettings = CustomSettings();
    first->PlayerAnalytics = CustomAnalytics();
    first->SaveData();
    EXPECT_EQ(PlayerPrefs::GetString(kSettingsKey), StoredText(CustomSettings()));
    EXPECT_EQ(PlayerPrefs::GetString(kAnalyticsKey), StoredText(CustomAnalytics()));

    // This manager sits on no scene object, so no Start runs and LoadData is called by hand. All
    // it can know of the first one is what the preferences hold.
    SaveDataManager second;
    second.LoadData();
    EXPECT_TRUE(second.PlayerSettings == CustomSettings());
    EXPECT_TRUE(second.PlayerAnalytics == CustomAnalytics());
}

TEST_F(SaveDataManagerTest, SaveSingleStoresOnlyTheNamedRecord) {
    SaveDataManager* manager = StartManager();
    manager->PlayerSettings = CustomSettings();
    // No record is stored for this type, so the call writes nothing, neither under its own name
    // nor under the other two.
    manager->SaveSingle(Types::SavedData_Levels);
    EXPECT_FALSE(PlayerPrefs::HasKey("SavedData_Levels"));
    EXPECT_FALSE(PlayerPrefs::HasKey(kSettingsKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(kAnalyticsKey));

    manager->SaveSingle(Types::SavedData_Settings);
    EXPECT_EQ(PlayerPrefs::GetString(kSettingsKey), StoredText(CustomSettings()));
    EXPECT_FALSE(PlayerPrefs::HasKey(kAnalyticsKey));

    manager->SaveSingle(Types::SavedData_Analytics);
    // The analytics were never changed, so their default record is what gets stored.
    EXPECT_EQ(PlayerPrefs::GetString(kAnalyticsKey), StoredText(AnalyticsStore()));
}

// A key that exists with empty text is a different case from a missing key. It also gives the
// defaults and is not reported as an error.
TEST_F(SaveDataManagerTest, StoredEmptyTextReadsAsDefaults) {
    PlayerPrefs::SetString(kSettingsKey, "");
    PlayerPrefs::SetString(kAnalyticsKey, "");
    SaveDataManager* manager = StartManager();
    EXPECT_TRUE(manager->PlayerSettings == SettingsStore());
    EXPECT_TRUE(manager->PlayerAnalytics == AnalyticsStore());
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
}

TEST_F(SaveDataManagerTest, DeleteSaveDataWipesEveryKeyAndStoresDefaults) {
    // These two keys do not belong to the save records; they show that the deletion clears the
    // whole preference store.
    PlayerPrefs::SetInt("DriveDistance", 1234);
    PlayerPrefs::SetInt("personalisation_granted", 1);
    PlayerPrefs::SetString(kSettingsKey, StoredText(CustomSettings()));
    SaveDataManager* manager = StartManager();
    // Makes sure the custom settings were really loaded, otherwise the defaults seen after the
    // deletion would prove nothing.
    ASSERT_TRUE(manager->PlayerSettings == CustomSettings());

    manager->DeleteSaveData();
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "Clearing all saved data!"));
    EXPECT_FALSE(PlayerPrefs::HasKey("DriveDistance"));
    EXPECT_FALSE(PlayerPrefs::HasKey("personalisation_granted"));
    EXPECT_TRUE(manager->PlayerSettings == SettingsStore());
    // The deletion ends with a save, so both record keys exist again and hold defaults.
    EXPECT_EQ(PlayerPrefs::GetString(kSettingsKey), StoredText(SettingsStore()));
    EXPECT_EQ(PlayerPrefs::GetString(kAnalyticsKey), StoredText(AnalyticsStore()));
}

// Settings are read before analytics, and the first failure ends the load. In the first two cases
// the analytics text is good and yet the record stays at its defaults; in the last two the
// settings are already loaded and are kept.
TEST_F(SaveDataManagerTest, AFailedLoadStopsAtTheFailingRecordAndKeepsTheStoredTexts) {
    const struct {
        const char* What;
        std::string Settings;
        std::string Analytics;
        bool SettingsLoaded;
    } cases[] = {
        {"settings of the wrong record type", StoredText(CustomAnalytics()), StoredText(CustomAnalytics()),
         false},
        {"settings with a bad escape", "%q" + StoredText(CustomSettings()), StoredText(CustomAnalytics()),
         false},
        {"analytics cut short", StoredText(CustomSettings()), StoredText(CustomAnalytics()).substr(0, 300),
         true},
        {"analytics not Base64", StoredText(CustomSettings()), "plain+text", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PlayerPrefs::SetString(kSettingsKey, c.Settings);
        PlayerPrefs::SetString(kAnalyticsKey, c.Analytics);
        Debug::ClearCapture();
        SaveDataManager manager;
        manager.LoadData();
        EXPECT_TRUE(manager.PlayerSettings == (c.SettingsLoaded ? CustomSettings() : SettingsStore()));
        EXPECT_TRUE(manager.PlayerAnalytics == AnalyticsStore());
        // One error and not two: after a failure the other record is not tried.
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), 1u);
        EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "Load data serialization failed! Reason: "));
        // The texts stay as they were stored, since a failed load does not write defaults over
        // them.
        EXPECT_EQ(PlayerPrefs::GetString(kSettingsKey), c.Settings);
        EXPECT_EQ(PlayerPrefs::GetString(kAnalyticsKey), c.Analytics);
    }
}

TEST_F(SaveDataManagerTest, KeyAndLimitComeFromTheSettings) {
    const std::string builtIn = StoredText(CustomSettings());
    // The key holds a character beyond ASCII, given as UTF-8, so the conversion of the setting is
    // tested as well.
    Settings::Set(SaveDataManager::EncryptionKeySetting, "Another\xC3\xA9Key!!!!");
    Settings::Set(SaveDataManager::IterationLimitSetting, "7");
    // Built after the two Set calls, because a manager reads its configuration when it is
    // constructed.
    SaveDataManager configured;
    EXPECT_EQ(configured.IterationLimit, 7);
    const std::string text = configured.EncryptData(CustomSettings());
    EXPECT_NE(text, builtIn);
    EXPECT_TRUE(configured.DecryptString(text, SettingsStore()) == CustomSettings());
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);

    Settings::Clear();
    // With the settings cleared, a new manager is back on the built-in key and cannot read the
    // text made with the other one.
    EXPECT_FALSE(SaveDataManager().DecryptString(text, SettingsStore()).has_value());
}

TEST_F(SaveDataManagerTest, InvalidKeyOrLimitFallsBackWithoutLoggingTheKey) {
    // Made before any override, this is the text that each fallback has to reproduce exactly.
    const std::string builtIn = StoredText(CustomSettings());
    const std::string badKey =
        "Secret\xE2\x82\xAC"
        "Key";  // U+20AC is outside the key range
    for (const auto& [key, limit] : {std::pair<std::string, std::string>{badKey, "500"},
                                     {"", "500"},
                                     {SaveDataManager::DefaultEncryptionKey, "0"}}) {
        // Cleared in each round, so the single error expected below belongs to this pair alone.
        Debug::ClearCapture();
        Settings::Set(SaveDataManager::EncryptionKeySetting, key);
        Settings::Set(SaveDataManager::IterationLimitSetting, limit);
        EXPECT_EQ(SaveDataManager().EncryptData(CustomSettings()), builtIn);
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), 1u);
        // Searches every captured entry, not just the errors, for a part of the rejected key.
        for (const auto& entry : Debug::Captured()) {
            EXPECT_EQ(entry.message.find("Secret"), std::string::npos) << entry.message;
        }
    }
}

TEST_F(SaveDataManagerTest, TheFirstInstanceWinsAndIsClearedWhenDestroyed) {
    auto* first = scene->CreateGameObject("A")->AddComponent<SaveDataManager>();
    scene->CreateGameObject("B")->AddComponent<SaveDataManager>();
    scene->Awaken();
    EXPECT_EQ(SaveDataManager::Instance, first);
    // Destroys at once instead of at the end of the frame, so the instance can be checked on the
    // next line. The second manager is still alive but does not take over.
    Object::DestroyImmediate(first->gameObject());
    EXPECT_EQ(SaveDataManager::Instance, nullptr);
}

}  // namespace
