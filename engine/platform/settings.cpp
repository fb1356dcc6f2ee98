/*
 * Keeps string settings in one process-wide map behind a mutex and converts them to numbers or
 * booleans at each read. Values enter through Set, directly or from LoadFile's parsed JSON, and
 * are checked there against the table given to SetKnownKeys. The typed getters go through Find,
 * which copies the text out, and parse that copy. The table has to be given before the values,
 * because a value is checked when it is stored and not again when the table changes.
 */
#include "engine/platform/settings.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <type_traits>

#include "engine/core/debug.hpp"

namespace engine {
namespace {

// One mutex guards all three containers. An empty known map turns checking off; warnedUnknown
// holds the unknown keys already reported.
struct SettingsState {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> values;
    std::map<std::string, SettingKey, std::less<>> known;
    std::set<std::string, std::less<>> warnedUnknown;
};

// A function-local static is built on first use, so static initialisers in other files may already
// call Settings.
SettingsState& State() {
    static SettingsState state;
    return state;
}

// Returns a copy, so the lock is released before the caller parses or logs.
std::optional<std::string> Find(const std::string& key) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->second;
}

// The whole text must be the number, and a finite one: from_chars reads
// "nan" and "inf", which no range check can hold back.
template <typename T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // ptr must reach the end, so "12px" and "12 " fail, as does "3.0" read as an integer. A number
    // too large for T fails through ec.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

// A missing key gives the default silently; text that does not parse gives it with a warning,
// repeated on each read.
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
    // tolower is undefined for negative values, hence the unsigned char parameter.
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
    // dump keeps the JSON form: 3 becomes "3", but 3.0 becomes "3.0", which an Int key then
    // refuses.
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

// A table bound as a whole number; the open defaults become the type's limits.
long long WholeBound(double bound) {
    constexpr auto lowest = std::numeric_limits<long long>::min();
    constexpr auto highest = std::numeric_limits<long long>::max();
    if (bound <= static_cast<double>(lowest)) return lowest;
    // highest is 2^63 - 1, which a double cannot hold and rounds to 2^63. Comparing with >= keeps
    // 2^63 itself from reaching the cast below, where it would overflow.
    if (bound >= static_cast<double>(highest)) return highest;
    return static_cast<long long>(bound);
}

// The value to store for a known key, or nullopt to drop it. Warnings name
// the key and the table's bounds, never the value.
std::optional<std::string> Checked(const SettingKey& key, const std::string& value) {
    const std::string name = key.Name;
    // Returns the number as text, moved to the bound it passed: with 0 .. 100, 250 gives "100" and
    // -5 gives "0".
    auto clamped = [&](auto number, auto lo, auto hi) -> std::string {
        if (number < lo || number > hi) {
            const auto bound = number < lo ? lo : hi;
            std::ostringstream range;
            range << lo << " .. " << hi;
            std::ostringstream to;
            to << bound;
            Debug::LogWarning("Settings: '" + name + "' is out of range " + range.str() + "; clamped to " +
                              to.str());
            number = bound;
        }
        std::ostringstream text;
        text << number;
        return text.str();
    };
    switch (key.Type) {
        case SettingType::Text:
            return value;
        case SettingType::Bool:
            if (ParseBool(value)) return value;
            Debug::LogWarning("Settings: '" + name + "' is not a boolean; ignored");
            return std::nullopt;
        case SettingType::Int:
            if (auto n = ParseNumber<long long>(value)) {
                // Integers are rewritten even when in range, so "007" is stored as "7".
                return clamped(*n, WholeBound(key.Min), WholeBound(key.Max));
            }
            Debug::LogWarning("Settings: '" + name + "' is not an integer; ignored");
            return std::nullopt;
        case SettingType::Float:
            if (auto n = ParseNumber<double>(value)) {
                // In-range text is stored as written; passing it through clamped would round it to
                // the stream's six digits, 0.12345678 to 0.123457.
                if (*n < key.Min || *n > key.Max) return clamped(*n, key.Min, key.Max);
                return value;
            }
            Debug::LogWarning("Settings: '" + name + "' is not a number; ignored");
            return std::nullopt;
    }
    return value;
}

}  // namespace

bool Settings::LoadFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The iterators read the buffer directly and do not set the stream's flags, so this test
    // catches a file that could not be opened.
    if (!in.good() && !in.eof()) {
        Debug::LogError("Settings: cannot read " + path + "; using defaults");
        return false;
    }
    nlohmann::json root;
    // parse_error derives from json::exception, so its handler must come first or the general one
    // would take it.
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message quotes the text around the fault, which may be a secret.
        Debug::LogError("Settings: " + path + " is not valid JSON (at byte " + std::to_string(e.byte) +
                        "); using defaults");
        return false;
    } catch (const nlohmann::json::exception&) {
        // A number too large for a double; the message would quote it.
        Debug::LogError("Settings: " + path + " holds a number out of range; using defaults");
        return false;
    }
    if (!root.is_object()) {
        Debug::LogError("Settings: " + path + " does not hold a JSON object; using defaults");
        return false;
    }
    // Each Set takes the lock by itself, so another thread can see the file partly merged. A null
    // leaves the key's current value alone.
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

// Checked parses as long long, so an Int key with open bounds can hold "3000000000"; that does not
// fit a 32-bit int and gives the default here.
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

// Each entry keeps its Name pointer, which Checked reads later, so that text must outlive the
// table, as string literals do. For a repeated name the last entry wins.
void Settings::SetKnownKeys(std::vector<SettingKey> keys) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    s.known.clear();
    s.warnedUnknown.clear();
    for (const SettingKey& key : keys) s.known.insert_or_assign(key.Name, key);
}

// Checked logs while the mutex is held, and std::mutex is not recursive, so nothing the logger
// runs may call back into Settings.
void Settings::Set(const std::string& key, const std::string& value) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    std::optional<std::string> stored = value;
    if (!s.known.empty()) {
        auto it = s.known.find(key);
        if (it != s.known.end()) {
            stored = Checked(it->second, value);
        } else if (s.warnedUnknown.insert(key).second) {
            Debug::LogWarning("Settings: unknown key '" + key + "' (a typo? known keys: docs/settings.md)");
        }
    }
    // A refused value leaves whatever the key held before.
    if (stored) s.values.insert_or_assign(key, *stored);
}

// Drops the values only; the table and the record of warnings stay, so later calls to Set are
// still checked.
void Settings::Clear() {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values.clear();
}

}  // namespace engine
