#include "engine/platform/settings.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"

namespace engine {
namespace {

struct SettingsState {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> values;
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

std::optional<std::string> Find(const std::string& key) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->second;
}

// The whole text must be the number.
template <typename T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

template <typename T>
T Typed(const std::string& key, T defaultValue, const char* typeName,
        std::optional<T> (*parse)(const std::string&)) {
    std::optional<std::string> text = Find(key);
    if (!text) return defaultValue;
    std::optional<T> value = parse(*text);
    if (!value) {
        Debug::LogWarning("Settings: '" + key + "' is not " + typeName + "; using the default");
        return defaultValue;
    }
    return *value;
}

std::optional<bool> ParseBool(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true" || lower == "1" || lower == "yes" || lower == "on") return true;
    if (lower == "false" || lower == "0" || lower == "no" || lower == "off") return false;
    return std::nullopt;
}

// A JSON scalar as settings text; nullopt for null, objects and arrays.
std::optional<std::string> ScalarText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

// Splits "--name value" and "--name=value"; advances i past what it used.
std::optional<std::string> OptionValue(int argc, const char* const* argv, int& i, std::string_view name) {
    std::string_view arg = argv[i];
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        return std::string(arg.substr(name.size() + 1));
    }
    if (i + 1 >= argc) return std::nullopt;
    return std::string(argv[++i]);
}

}  // namespace

bool Settings::ParseCommandLine(int argc, const char* const* argv) {
    bool ok = true;
    std::vector<std::string> overrides;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--data-dir" || arg.starts_with("--data-dir=")) {
            std::optional<std::string> dir = OptionValue(argc, argv, i, "--data-dir");
            if (!dir || dir->empty()) {
                Debug::LogError("Settings: --data-dir needs a folder");
                ok = false;
            } else {
                Application::SetPersistentDataPath(*dir);
            }
        } else if (arg == "--set" || arg.starts_with("--set=")) {
            std::optional<std::string> pair = OptionValue(argc, argv, i, "--set");
            if (!pair || pair->find('=') == std::string::npos || pair->front() == '=') {
                Debug::LogError("Settings: --set needs key=value");
                ok = false;
            } else {
                overrides.push_back(*pair);
            }
        }
    }
    LoadFile(Application::persistentDataPath() + "/settings.json");
    for (const std::string& pair : overrides) {
        std::size_t eq = pair.find('=');
        Set(pair.substr(0, eq), pair.substr(eq + 1));
    }
    return ok;
}

bool Settings::LoadFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        Debug::LogError("Settings: cannot read " + path + "; using defaults");
        return false;
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message quotes the text around the fault, which may be a secret.
        Debug::LogError("Settings: " + path + " is not valid JSON (at byte " + std::to_string(e.byte) +
                        "); using defaults");
        return false;
    }
    if (!root.is_object()) {
        Debug::LogError("Settings: " + path + " does not hold a JSON object; using defaults");
        return false;
    }
    for (const auto& [key, value] : root.items()) {
        std::optional<std::string> textValue = ScalarText(value);
        if (textValue) {
            Set(key, *textValue);
        } else if (!value.is_null()) {
            Debug::LogWarning("Settings: '" + key + "' is not a text, number or boolean; skipped");
        }
    }
    return true;
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    return Find(key).value_or(defaultValue);
}

int Settings::GetInt(const std::string& key, int defaultValue) {
    return Typed<int>(key, defaultValue, "an integer", &ParseNumber<int>);
}

float Settings::GetFloat(const std::string& key, float defaultValue) {
    return Typed<float>(key, defaultValue, "a number", &ParseNumber<float>);
}

bool Settings::GetBool(const std::string& key, bool defaultValue) {
    return Typed<bool>(key, defaultValue, "a boolean", &ParseBool);
}

bool Settings::Has(const std::string& key) {
    return Find(key).has_value();
}

void Settings::Set(const std::string& key, const std::string& value) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values.insert_or_assign(key, value);
}

void Settings::Clear() {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values.clear();
}

}  // namespace engine
