#pragma once
// PreferenceStore on an SQLite file (or an SQLite database in memory).
// Commits are single transactions with synchronous=FULL and a rollback
// journal, so a crash at any point leaves the previous or the new state.
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/preference_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Opens or creates the store file. A file that is not a readable store
    // (garbage, a foreign database, a damaged one) is renamed to
    // "<path>.corrupt-<timestamp>" with a logged error and an empty store
    // takes its place. nullptr (logged) when no store can be opened there.
    // A store that can be read but not written opens with Writable() false.
    static std::unique_ptr<SqlitePreferenceStore> OpenFile(const std::string& path);
    static std::unique_ptr<SqlitePreferenceStore> OpenInMemory();

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    PrefMap LoadAll() override;
    bool Commit(const std::vector<PrefChange>& changes) override;
    std::string Path() const override { return path; }
    bool Writable() const override { return writable; }

private:
    SqlitePreferenceStore(sqlite3* db, std::string path);
    bool Prepare();
    bool Apply(const PrefChange& change);

    sqlite3* db = nullptr;
    std::string path;
    bool writable = true;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
};

}  // namespace engine
