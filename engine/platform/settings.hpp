#pragma once
// The game's configuration: string values by key with typed readers. The app
// loads "settings.json" (one JSON object) from the data folder, then sets
// each "--set key=value" of its command line. Values may be secrets, so only
// keys are ever logged.
#include <string>
#include <vector>

namespace engine {

enum class SettingType { Text, Bool, Int, Float };

// One known setting. Int and Float values outside [Min, Max] are clamped.
struct SettingKey {
    const char* Name;
    SettingType Type = SettingType::Text;
    double Min = -1e300;
    double Max = 1e300;
};

class Settings {
public:
    // The keys the program reads (the app's table, app/setting_keys.cpp).
    // Once given, every Set checks its key: an unknown key is kept but warned
    // about once; a value of the wrong type is dropped with a warning, so
    // readers get their default; an out-of-range number is clamped with a
    // warning naming the key. Empty: no checks.
    static void SetKnownKeys(std::vector<SettingKey> keys);

    // Merges one JSON object file over the current values. A missing file is
    // fine; a broken one is logged and changes nothing. False if broken.
    static bool LoadFile(const std::string& path);

    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // A value that does not read as the asked type gives the default (logged).
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    // true/false, 1/0, yes/no, on/off in any case.
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static bool Has(const std::string& key);

    static void Set(const std::string& key, const std::string& value);
    static void Clear();
};

}  // namespace engine
