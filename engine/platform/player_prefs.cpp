/*
 * Keeps all preferences in one process-wide map behind one mutex, with a set of changed keys
 * beside it. Opening fills the map from a store; after that, gets and sets touch only memory. Save
 * turns the changed keys into a batch, looking each up in the map: found means write, absent means
 * delete. Each public method takes the lock itself or through Put or Fetch, while Reset and Store
 * expect it to be held already, as the mutex is not recursive.
 */
#include "engine/platform/player_prefs.hpp"

#include <memory>
#include <mutex>
#include <set>

#include "engine/core/debug.hpp"
#include "engine/platform/sqlite_preference_store.hpp"

namespace engine {
namespace {

struct PrefsState {
    std::mutex mutex;
    std::unique_ptr<PreferenceStore> store;
    PrefMap values;
    // Keys set or deleted since the last successful save.
    std::set<std::string, std::less<>> dirty;
};

PrefsState& State() {
    // Built on first use, so calls from other static initialisers find it ready.
    static PrefsState state;
    return state;
}

void Reset(PrefsState& s, std::unique_ptr<PreferenceStore> store) {
    if (!s.dirty.empty()) {
        Debug::LogWarning("PlayerPrefs: " + std::to_string(s.dirty.size()) + " unsaved change(s) discarded");
    }
    s.store = std::move(store);
    // Values of the earlier store are replaced, not merged.
    s.values = s.store ? s.store->LoadAll() : PrefMap{};
    s.dirty.clear();
}

// Values work without a store; one in memory is made when the app saves
// without ever having opened a file.
PreferenceStore* Store(PrefsState& s) {
    if (!s.store) s.store = SqlitePreferenceStore::OpenInMemory();
    return s.store.get();
}

void Put(const std::string& key, PrefValue value) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values.insert_or_assign(key, std::move(value));
    s.dirty.insert(key);
}

template <typename T>
T Fetch(const std::string& key, const T& defaultValue) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // The type must match exactly: after SetInt("k", 3), GetFloat("k", 0.5f) answers 0.5, not 3.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

}  // namespace

bool PlayerPrefs::Open(const std::string& path) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    std::unique_ptr<PreferenceStore> store = SqlitePreferenceStore::OpenFile(path);
    // Noted before the fallback replaces store, so the caller still learns that the file failed.
    bool opened = store != nullptr;
    if (!opened) {
        Debug::LogError("PlayerPrefs: preferences will not be kept after this run");
        store = SqlitePreferenceStore::OpenInMemory();
    } else if (!store->Writable()) {
        Debug::LogError("PlayerPrefs: store file " + path +
                        " cannot be written; settings will not be kept after this run");
    }
    Reset(s, std::move(store));
    return opened;
}

void PlayerPrefs::OpenInMemory() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Reset(s, SqlitePreferenceStore::OpenInMemory());
}

void PlayerPrefs::Close() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Reset(s, nullptr);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Put(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Put(key, value);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Fetch(key, defaultValue);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Fetch(key, defaultValue);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Fetch(key, defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.values.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    // A key that is not in the map adds no change. One already deleted but unsaved stays in dirty
    // from the first call.
    if (s.values.erase(key) > 0) s.dirty.insert(key);
}

void PlayerPrefs::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    // The keys must be noted before the map is cleared, or Save would not know what to delete.
    for (const auto& entry : s.values) s.dirty.insert(entry.first);
    s.values.clear();
}

bool PlayerPrefs::Save() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    PreferenceStore* store = Store(s);
    if (!store) return false;
    std::vector<PrefChange> changes;
    changes.reserve(s.dirty.size());
    for (const std::string& key : s.dirty) {
        auto it = s.values.find(key);
        // Setting a key to 1 and then to 2 gives one change with 2; setting and then deleting it
        // gives one deletion.
        changes.push_back({key, it == s.values.end() ? std::nullopt : std::optional<PrefValue>(it->second)});
    }
    if (!store->Commit(changes)) return false;
    s.dirty.clear();
    return true;
}

std::string PlayerPrefs::StorePath() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.store ? s.store->Path() : std::string();
}

}  // namespace engine
