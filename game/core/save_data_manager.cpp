/*
 * Moves two records, settings and statistics, between memory and the preference store, passing
 * them through a codec as text. Start loads both into the public members, which other code reads
 * and changes directly; nothing reaches the store until one of the save methods is called. Loading
 * and saving both get their codec from Codec(), so they share the same key, limit and fallbacks.
 */
#include "game/core/save_data_manager.hpp"

#include "engine/core/debug.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "formats/utf8.hpp"

namespace game {
using namespace engine;

SaveDataManager* SaveDataManager::Instance = nullptr;

// 14 UTF-16 units in U+0001..U+00FF, one of them (U+00A7) outside ASCII.
const std::string SaveDataManager::DefaultEncryptionKey =
    "DriveFree\xC2\xA7"
    "2026";

// The values are taken as they come; Codec() checks them at each use, which also covers values set
// later.
SaveDataManager::SaveDataManager()
    : EncryptionKey(Settings::GetString(EncryptionKeySetting, DefaultEncryptionKey)),
      IterationLimit(Settings::GetInt(IterationLimitSetting, DefaultIterationLimit)) {}

void SaveDataManager::Awake() {
    if (!Instance) Instance = this;
}

void SaveDataManager::Start() {
    LoadData();
}

void SaveDataManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// These strings are the keys under which records are stored, so changing one would leave existing
// saves unread. A value outside the enum gets its number, for example "SavedData_7".
std::string SaveDataManager::KeyName(SaveDataTypes type) {
    switch (type) {
        case SaveDataTypes::SavedData_Levels:
            return "SavedData_Levels";
        case SaveDataTypes::SavedData_Settings:
            return "SavedData_Settings";
        case SaveDataTypes::SavedData_Analytics:
            return "SavedData_Analytics";
    }
    return "SavedData_" + std::to_string(static_cast<int>(type));
}

// Builds a new codec on each call, so a changed EncryptionKey or IterationLimit takes effect at
// the next load or save. Key and limit are checked separately, and a bad one does not discard the
// other.
SaveRecordCodec SaveDataManager::Codec() const {
    std::u16string key = formats::Utf8::ToUtf16(EncryptionKey);
    int limit = IterationLimit;
    // Never log the key itself, only that it was refused.
    if (!formats::SaveScrambler::IsValidKey(key)) {
        Debug::LogError(std::string("The save scrambler key (") + EncryptionKeySetting +
                        ") must be non-empty with characters U+0001 to U+00FF; using the built-in key");
        // Only the local copy is replaced. The member keeps the refused key, so the error is
        // logged again on the next call.
        key = formats::Utf8::ToUtf16(DefaultEncryptionKey);
    }
    if (limit <= 0) {
        Debug::LogError(std::string("The save iteration limit (") + IterationLimitSetting +
                        ") must be positive; using " + std::to_string(DefaultIterationLimit));
        limit = DefaultIterationLimit;
    }
    return SaveRecordCodec(formats::SaveScrambler(std::move(key), limit));
}

// One codec serves both records, so a refused key is logged once per load. The defaults handed
// over are newly built stores, not the current members.
void SaveDataManager::LoadData() {
    const SaveRecordCodec codec = Codec();
    // A failed record stops the load: what was loaded before it stays, the rest keeps its values.
    const auto settings = codec.DecryptString(
        PlayerPrefs::GetString(KeyName(SaveDataTypes::SavedData_Settings)), SettingsStore());
    if (!settings) return;
    PlayerSettings = *settings;
    const auto analytics = codec.DecryptString(
        PlayerPrefs::GetString(KeyName(SaveDataTypes::SavedData_Analytics)), AnalyticsStore());
    if (!analytics) return;
    PlayerAnalytics = *analytics;
}

// Writes both records unconditionally, unlike SaveSingle, which skips an empty text.
void SaveDataManager::SaveData() {
    const SaveRecordCodec codec = Codec();
    // An empty text from a failed encoding is still stored.
    SaveEncryptedString(SaveDataTypes::SavedData_Settings, codec.EncryptData(PlayerSettings));
    SaveEncryptedString(SaveDataTypes::SavedData_Analytics, codec.EncryptData(PlayerAnalytics));
}

// SavedData_Levels matches neither test, so its text stays empty and nothing is written. An empty
// result from the encoding is skipped in the same way, which leaves the previously stored text in
// place.
void SaveDataManager::SaveSingle(SaveDataTypes SelectedSave) {
    std::string text;
    if (SelectedSave == SaveDataTypes::SavedData_Analytics) text = EncryptData(PlayerAnalytics);
    if (SelectedSave == SaveDataTypes::SavedData_Settings) text = EncryptData(PlayerSettings);
    if (!text.empty()) SaveEncryptedString(SelectedSave, text);
}

// The parameter hides the static function of the same name, so the call below has to be qualified
// with the class.
void SaveDataManager::SaveEncryptedString(SaveDataTypes KeyName, const std::string& Data) {
    // Not flushed here: the store is saved as a whole elsewhere.
    PlayerPrefs::SetString(SaveDataManager::KeyName(KeyName), Data);
}

std::string SaveDataManager::EncryptData(const SettingsStore& SessionData) const {
    return Codec().EncryptData(SessionData);
}

std::string SaveDataManager::EncryptData(const AnalyticsStore& SessionData) const {
    return Codec().EncryptData(SessionData);
}

std::optional<SettingsStore> SaveDataManager::DecryptString(std::string_view LoadedRawData,
                                                            const SettingsStore& DefaultReturnVal) const {
    return Codec().DecryptString(LoadedRawData, DefaultReturnVal);
}

std::optional<AnalyticsStore> SaveDataManager::DecryptString(std::string_view LoadedRawData,
                                                             const AnalyticsStore& DefaultReturnVal) const {
    return Codec().DecryptString(LoadedRawData, DefaultReturnVal);
}

// Clears the whole preference store, including values that other parts keep there. The load must
// follow the deletion so that it no longer sees the old records, and the save then writes both
// keys again.
void SaveDataManager::DeleteSaveData() {
    Debug::Log("Clearing all saved data!");
    PlayerPrefs::DeleteAll();
    LoadData();
    SaveData();
}

}  // namespace game
