#pragma once
// Storage behind PlayerPrefs: loads every key once and commits batches of
// changes atomically. PlayerPrefs keeps the live values in memory.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A preference holds exactly one of these; setting another type replaces it.
using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// One key's new state: a value, or nullopt when the key was deleted.
struct PrefChange {
    std::string Key;
    std::optional<PrefValue> Value;
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // Every key the store held when it was opened.
    virtual PrefMap LoadAll() = 0;
    // Applies all changes or none of them; false (and logged) on failure.
    virtual bool Commit(const std::vector<PrefChange>& changes) = 0;
    // The file behind the store; empty for a store in memory.
    virtual std::string Path() const = 0;
    // False when a write was found impossible on opening (a read-only file
    // or folder): every commit would fail, so nothing set this run is kept.
    virtual bool Writable() const { return true; }
};

}  // namespace engine
