#pragma once
// Keeps the player's settings and statistics records in the preference
// store as scrambled text, one key per record. Loads both in its start step,
// which runs before the game manager's; stores them when other parts ask.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "formats/save_scrambler.hpp"
#include "game/core/analytics_store.hpp"
#include "game/core/save_record_codec.hpp"
#include "game/core/settings_store.hpp"

namespace game {

class SaveDataManager : public engine::Component {
public:
    enum class SaveDataTypes {
        SavedData_Levels = 0,  // no record; nothing is stored under it
        SavedData_Settings = 1,
        SavedData_Analytics = 2,
    };

    // Configuration keys of the scrambler and their defaults.
    static constexpr const char* EncryptionKeySetting = "save.scrambler_key";
    static constexpr const char* IterationLimitSetting = "save.iteration_limit";
    static const std::string DefaultEncryptionKey;  // UTF-8 of 14 UTF-16 units
    static constexpr int DefaultIterationLimit = 500;

    // The first one created wins.
    static SaveDataManager* Instance;

    AnalyticsStore PlayerAnalytics;
    SettingsStore PlayerSettings;
    // Read from the settings at creation; the scene may set them before Awake.
    std::string EncryptionKey;
    int IterationLimit = DefaultIterationLimit;

    SaveDataManager();

    // The save must be loaded before the game manager (order 0) starts.
    int ExecutionOrder() const override { return -100; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadData();
    void SaveData();
    void SaveSingle(SaveDataTypes SelectedSave);
    void SaveEncryptedString(SaveDataTypes KeyName, const std::string& Data);
    std::string EncryptData(const SettingsStore& SessionData) const;
    std::string EncryptData(const AnalyticsStore& SessionData) const;
    std::optional<SettingsStore> DecryptString(std::string_view LoadedRawData,
                                               const SettingsStore& DefaultReturnVal) const;
    std::optional<AnalyticsStore> DecryptString(std::string_view LoadedRawData,
                                                const AnalyticsStore& DefaultReturnVal) const;
    void DeleteSaveData();

    // The preference key of a record: the member's name.
    static std::string KeyName(SaveDataTypes type);

private:
    // The codec for the current key and limit; invalid ones fall back to the defaults (logged).
    SaveRecordCodec Codec() const;
};

}  // namespace game
