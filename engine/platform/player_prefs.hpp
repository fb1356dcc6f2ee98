#pragma once
// Key-value preferences with the original engine's static API. Values live in
// memory; Save writes every change since the last save in one atomic commit.
// Nothing reaches the disk without Save (the app saves on quit).
#include <string>

namespace engine {

class PlayerPrefs {
public:
    // Opens (or creates) the store file and loads it. A corrupt or unreadable
    // file is kept aside and the game starts with defaults. False (logged)
    // when no file store can be opened; an in-memory store is used instead.
    // A store that can be read but not written is used as it is, with one
    // logged error that settings will not be kept; its saves then fail quietly.
    static bool Open(const std::string& path);
    static void OpenInMemory();
    // Drops the store and the values without saving.
    static void Close();

    // A key holds one value of one type: setting another type replaces it,
    // and a Get of another type answers the default.
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the changes since the last save; false (logged) when the store
    // refused them, in which case they stay pending for the next Save.
    static bool Save();

    // The store file in use; empty for a store in memory.
    static std::string StorePath();
};

}  // namespace engine
