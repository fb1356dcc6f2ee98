#pragma once
// The game's configuration: string values by key with typed readers. Loaded
// from "settings.json" (one JSON object) in the data folder, then overridden
// by "--set key=value" on the command line. Values may be secrets, so only
// keys are ever logged.
#include <string>

namespace engine {

class Settings {
public:
    // Handles "--data-dir DIR" first, then loads settings.json from the data
    // folder, then applies every "--set key=value" in order. Other arguments
    // are left to the app. False when an option of ours was malformed
    // (logged; the rest still applies).
    static bool ParseCommandLine(int argc, const char* const* argv);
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
