/*
 * Stores preferences as rows of one SQLite table. OpenFile runs TryOpen, which opens, checks and
 * if need be creates the database; a bad file goes to MoveAside and TryOpen runs once more. The
 * connection then passes to a store object, whose Prepare must succeed before the caller gets it.
 * After that LoadAll reads through ReadRows, and Commit wraps one Apply per change in a single
 * transaction, using the two statements Prepare made.
 */
#include "engine/platform/sqlite_preference_store.hpp"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/debug.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Marks a file as ours, so a foreign database is never taken for a store.
constexpr int kApplicationId = 0x44475046;
// Written to the file's user_version. TryOpen accepts only this exact number, so raising it
// without adding a migration would get existing stores moved aside as bad.
constexpr int kSchemaVersion = 1;

// These numbers are stored in the kind column, so existing files depend on them and they must not
// be renumbered.
enum Kind : int { KindInt = 0, KindFloat = 1, KindString = 2 };

// Why opening failed: a bad file is moved aside, anything else (a locked
// file, a missing folder) leaves the file alone.
enum class Failure { None, BadFile, Unavailable };

struct OpenResult {
    sqlite3* db = nullptr;
    Failure failure = Failure::None;
    std::string reason;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return ok; }
    sqlite3_stmt* Get() const { return stmt; }

private:
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
};

// The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff
// is 10, SQLITE_IOERR. The full code then tells read failures apart, which needs extended result
// codes switched on.
Failure Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Failure::BadFile;
        case SQLITE_IOERR:
            return (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ) ? Failure::BadFile
                                                                              : Failure::Unavailable;
        default:
            return Failure::Unavailable;
    }
}

// SQLite's integrity report runs over many lines; the log gets a short summary.
std::string FirstLine(std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    if (text.size() > 160) text = text.substr(0, 160) + "...";
    return text;
}

// The text describes the connection's latest failed call, so read it before a rollback or close. A
// null db means sqlite3_open_v2 could not allocate a handle.
std::string ErrorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// nullopt means the query failed or gave no row, which keeps a failure apart from a real 0;
// TryOpen takes three zeros for a new file.
std::optional<int> PragmaInt(sqlite3* db, const char* sql) {
    Statement s(db, sql);
    if (!s.Ok() || sqlite3_step(s.Get()) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(s.Get(), 0);
}

// Floats are stored as their bit pattern: SQLite would turn a NaN into NULL.
std::int64_t FloatBits(float value) {
    // Going through uint32_t keeps the result from turning negative: 1.0f becomes 1065353216 and
    // -0.0f becomes 2147483648. ReadRows relies on that range.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatFromBits(std::int64_t stored) {
    auto bits = static_cast<std::uint32_t>(stored);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads every row; nullopt when a row is not one this store writes.
std::optional<PrefMap> ReadRows(sqlite3* db, std::string& reason) {
    Statement s(db, "SELECT key, kind, value FROM prefs");
    if (!s.Ok()) {
        reason = ErrorText(db);
        return std::nullopt;
    }
    PrefMap rows;
    int rc;
    while ((rc = sqlite3_step(s.Get())) == SQLITE_ROW) {
        sqlite3_stmt* st = s.Get();
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
            reason = "a key that is not text";
            return std::nullopt;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        int kind = sqlite3_column_int(st, 1);
        int type = sqlite3_column_type(st, 2);
        if (kind == KindString && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            rows.emplace(std::move(key),
                         std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 2))));
            continue;
        }
        std::int64_t number = sqlite3_column_int64(st, 2);
        if (kind == KindInt && type == SQLITE_INTEGER && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            rows.emplace(std::move(key), static_cast<int>(number));
        } else if (kind == KindFloat && type == SQLITE_INTEGER && number >= 0 &&
                   number <= std::numeric_limits<std::uint32_t>::max()) {
            rows.emplace(std::move(key), FloatFromBits(number));
        } else {
            reason = "a malformed value row";
            return std::nullopt;
        }
    }
    if (rc != SQLITE_DONE) {
        reason = ErrorText(db);
        return std::nullopt;
    }
    return rows;
}

bool CreateSchema(sqlite3* db) {
    // value has no declared type, so SQLite keeps what was bound: the string "12" stays text and
    // passes the type test in ReadRows. The id and version are part of the transaction, so an
    // interrupted creation leaves an empty database, which TryOpen accepts as new.
    std::string sql =
        "BEGIN;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL);"
        "PRAGMA application_id = " +
        std::to_string(kApplicationId) +
        ";"
        "PRAGMA user_version = " +
        std::to_string(kSchemaVersion) +
        ";"
        "COMMIT;";
    if (Exec(db, sql.c_str())) return true;
    // sqlite3_exec stops at the first failing statement, which can leave the transaction open;
    // autocommit is off for as long as it is.
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return false;
}

// Opens the database and checks that it is a healthy store of ours; a new
// or empty file gets the schema.
OpenResult TryOpen(const std::string& path) {
    OpenResult r;
    int rc = sqlite3_open_v2(path.c_str(), &r.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The reason is built before this body runs, while the connection is still open. The
    // quick_check statement may still be alive here; sqlite3_close_v2 allows that and finishes
    // closing once it is finalised, before MoveAside renames the file.
    auto fail = [&r](Failure failure, std::string reason) {
        sqlite3_close_v2(r.db);
        r.db = nullptr;
        r.failure = failure;
        r.reason = std::move(reason);
        return r;
    };
    if (rc != SQLITE_OK) {
        // A path that exists but cannot be opened (a folder, say) counts as unreadable.
        std::error_code ec;
        bool exists = fs::exists(path, ec);
        return fail(exists ? Failure::BadFile : Failure::Unavailable, ErrorText(r.db));
    }
    sqlite3_extended_result_codes(r.db, 1);
    sqlite3_busy_timeout(r.db, 2000);

    rc = sqlite3_exec(r.db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(r.db));

    {
        Statement check(r.db, "PRAGMA quick_check");
        if (!check.Ok()) return fail(Classify(sqlite3_extended_errcode(r.db)), ErrorText(r.db));
        rc = sqlite3_step(check.Get());
        if (rc != SQLITE_ROW) return fail(Classify(rc), ErrorText(r.db));
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
        if (!verdict || std::strcmp(verdict, "ok") != 0) {
            return fail(Failure::BadFile,
                        "integrity check failed: " + FirstLine(verdict ? verdict : "no answer"));
        }
    }

    auto appId = PragmaInt(r.db, "PRAGMA application_id");
    auto version = PragmaInt(r.db, "PRAGMA user_version");
    auto objects = PragmaInt(r.db, "SELECT count(*) FROM sqlite_master");
    if (!appId || !version || !objects) return fail(Failure::BadFile, ErrorText(r.db));

    // No id, no version and no objects means a new or empty file. A foreign database with id 0 but
    // one table fails this test and is refused by the next.
    if (*appId == 0 && *version == 0 && *objects == 0) {
        if (!CreateSchema(r.db))
            return fail(Failure::Unavailable, "cannot create the store: " + ErrorText(r.db));
    } else if (*appId != kApplicationId || *version != kSchemaVersion) {
        return fail(Failure::BadFile, "not a preference store of this schema");
    }

    std::string reason;
    // The rows are read only to be checked, then dropped: here a malformed one still gets the file
    // moved aside, while LoadAll can only report it.
    if (!ReadRows(r.db, reason)) return fail(Failure::BadFile, reason);
    return r;
}

// Whether a save could succeed: the file may be read-only, or its folder may
// refuse the journal a commit needs. Rewriting the schema version inside a
// transaction that is rolled back needs both and changes nothing.
bool CanWrite(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") != 0) return false;
    const std::string probe =
        "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    const bool ok = Exec(db, probe.c_str());
    // Runs after a successful probe too, since the probe leaves its transaction open.
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return ok;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Renames the file and its journal files out of the way; returns the new name
// (empty when the rename failed).
std::string MoveAside(const std::string& path) {
    std::string aside = path + ".corrupt-" + UtcStamp();
    std::error_code ec;
    // A rename can replace an existing target, so bad files moved within one second get different
    // names: the second ends in -2, the next in -3.
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        Debug::LogError("PlayerPrefs: cannot move the store file aside: " + ec.message());
        return {};
    }
    // A leftover journal belongs to the bad file; beside a new file it would be replayed into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    }
    return aside;
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::OpenFile(const std::string& path) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    OpenResult r = TryOpen(path);
    if (r.failure == Failure::BadFile) {
        std::string aside = MoveAside(path);
        if (aside.empty()) {
            Debug::LogError("PlayerPrefs: store file " + path + " is unreadable (" + r.reason + ")");
            return nullptr;
        }
        Debug::LogError("PlayerPrefs: store file " + path + " is unreadable (" + r.reason + "); kept as " +
                        aside + ", starting with defaults");
        // If the new file is bad as well, it is not moved aside again; the test below gives up
        // instead.
        r = TryOpen(path);
    }
    if (r.failure != Failure::None) {
        Debug::LogError("PlayerPrefs: cannot open store file " + path + " (" + r.reason + ")");
        return nullptr;
    }
    // The store owns the connection from here, so when Prepare fails the destructor closes it. The
    // constructor is private, out of reach of make_unique.
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(r.db, path));
    // Also false when another process keeps the database locked past the time-out. The answer is
    // not renewed later; Commit still tries, but its failures are not logged.
    store->writable = CanWrite(r.db);
    return store->Prepare() ? std::move(store) : nullptr;
}

// A fresh database needs no checks or write probe; writable keeps its default of true. The data
// lasts as long as the connection.
std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::OpenInMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !CreateSchema(db)) {
        Debug::LogError("PlayerPrefs: cannot create a store in memory: " + ErrorText(db));
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(db, ""));
    return store->Prepare() ? std::move(store) : nullptr;
}

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db, std::string path) : db(db), path(std::move(path)) {}

// Statements go before the connection they belong to. Either may be null after a failed Prepare,
// which sqlite3_finalize ignores.
SqlitePreferenceStore::~SqlitePreferenceStore() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_close_v2(db);
}

bool SqlitePreferenceStore::Prepare() {
    const char* upsertSql =
        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
    const char* removeSql = "DELETE FROM prefs WHERE key = ?1";
    if (sqlite3_prepare_v3(db, upsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, removeSql, -1, SQLITE_PREPARE_PERSISTENT, &remove, nullptr) != SQLITE_OK) {
        Debug::LogError("PlayerPrefs: cannot prepare the store statements: " + ErrorText(db));
        return false;
    }
    return true;
}

// A failed read gives an empty map, which only the log tells apart from an empty store.
PrefMap SqlitePreferenceStore::LoadAll() {
    std::string reason;
    std::optional<PrefMap> rows = ReadRows(db, reason);
    if (!rows) {
        Debug::LogError("PlayerPrefs: cannot read the store: " + reason);
        return {};
    }
    return std::move(*rows);
}

// Runs inside the transaction Commit has opened. A change without a Value deletes its key;
// deleting an absent key also ends in SQLITE_DONE and counts as success.
bool SqlitePreferenceStore::Apply(const PrefChange& change) {
    sqlite3_stmt* st = change.Value ? upsert : remove;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // SQLITE_STATIC makes SQLite keep the pointer and copy nothing, so change must stay alive and
    // unmodified until the bindings are cleared below.
    sqlite3_bind_text(st, 1, change.Key.data(), static_cast<int>(change.Key.size()), SQLITE_STATIC);
    if (change.Value) {
        if (const int* i = std::get_if<int>(&*change.Value)) {
            sqlite3_bind_int(st, 2, KindInt);
            sqlite3_bind_int(st, 3, *i);
        } else if (const float* f = std::get_if<float>(&*change.Value)) {
            sqlite3_bind_int(st, 2, KindFloat);
            sqlite3_bind_int64(st, 3, FloatBits(*f));
        } else {
            const std::string& s = std::get<std::string>(*change.Value);
            sqlite3_bind_int(st, 2, KindString);
            sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
    }
    bool ok = sqlite3_step(st) == SQLITE_DONE;
    // Ends the statement before the commit or rollback, and drops the pointers into change before
    // they go stale.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

bool SqlitePreferenceStore::Commit(const std::vector<PrefChange>& changes) {
    if (changes.empty()) return true;
    // A store found read-only on opening has said so once; its failed saves stay quiet.
    auto fail = [this](const std::string& message) {
        if (writable) Debug::LogError(message + ErrorText(db));
        return false;
    };
    // IMMEDIATE takes the write lock now, so a locked store fails before any change is applied.
    if (!Exec(db, "BEGIN IMMEDIATE")) return fail("PlayerPrefs: cannot start a save: ");
    for (const PrefChange& change : changes) {
        if (!Apply(change)) {
            // The message is read before ROLLBACK, whose own result would replace it.
            fail("PlayerPrefs: save failed, nothing written: ");
            Exec(db, "ROLLBACK");
            return false;
        }
    }
    if (!Exec(db, "COMMIT")) {
        fail("PlayerPrefs: save failed, nothing written: ");
        // A busy COMMIT leaves the transaction open, while some errors have already rolled it
        // back. Left open, it would make the next BEGIN fail.
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        return false;
    }
    return true;
}

}  // namespace engine
