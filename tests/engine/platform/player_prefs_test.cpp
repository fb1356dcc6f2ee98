/*
 * Exercises the static key-value preference store: typed values, saving to a file, reopening it,
 * and what happens when the file cannot be read or created. The store is shared static state, so
 * the fixture closes it before and after each test and gives each test its own TempDir.
 * Persistence tests keep one order, Open, Set, Save, Close and Open again, because a value read
 * before Close could still come from memory. Logged errors are checked through the capture in
 * Debug.
 */
#include "engine/platform/player_prefs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/core/debug.hpp"
#include "platform_test_support.hpp"

namespace engine {
namespace {

using platform_test::ReadFile;
using platform_test::TempDir;
using platform_test::WriteFile;

class PlayerPrefsTest : public ::testing::Test {
protected:
    // A store left open elsewhere in the process would leak its values into this test, and old
    // captured errors would upset the checks on the log.
    void SetUp() override {
        PlayerPrefs::Close();
        Debug::ClearCapture();
    }
    // Runs before dir is destroyed, so the store is closed while its folder still exists.
    void TearDown() override { PlayerPrefs::Close(); }

    std::string StoreFile() const { return dir.File("prefs.db"); }

    // Finds the copies that Open sets aside by their name prefix; the rest of the name is left
    // open, so tests count the files instead of predicting a path.
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.db.corrupt-")) found.push_back(entry.path().string());
        }
        return found;
    }

    // Built before SetUp and destroyed after TearDown, so it outlives the store file opened inside
    // it.
    TempDir dir;
};

enum class Kind { Int, Float, String };

// The values 7, 2.5 and "seven" differ from the defaults the test reads with (-1, -1.0 and
// "none"), so a stored value can't be mistaken for a fallback.
void SetAs(Kind kind, const std::string& key) {
    switch (kind) {
        case Kind::Int:
            PlayerPrefs::SetInt(key, 7);
            break;
        case Kind::Float:
            PlayerPrefs::SetFloat(key, 2.5f);
            break;
        case Kind::String:
            PlayerPrefs::SetString(key, "seven");
            break;
    }
}

// Tries the nine ordered pairs of types on one key, including a type followed by itself. After Int
// then String, GetInt must give -1, GetFloat -1.0 and GetString "seven": the second write replaces
// the first instead of sitting beside it.
TEST_F(PlayerPrefsTest, KeyHoldsOneTypeAndOtherTypesReadAsDefault) {
    PlayerPrefs::OpenInMemory();
    const Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
    for (Kind first : kinds) {
        for (Kind second : kinds) {
            SCOPED_TRACE(testing::Message() << "first " << int(first) << " then " << int(second));
            SetAs(first, "key");
            SetAs(second, "key");
            EXPECT_EQ(PlayerPrefs::GetInt("key", -1), second == Kind::Int ? 7 : -1);
            EXPECT_EQ(PlayerPrefs::GetFloat("key", -1.0f), second == Kind::Float ? 2.5f : -1.0f);
            EXPECT_EQ(PlayerPrefs::GetString("key", "none"), second == Kind::String ? "seven" : "none");
            EXPECT_TRUE(PlayerPrefs::HasKey("key"));
        }
    }
}

TEST_F(PlayerPrefsTest, MissingKeysGiveDefaults) {
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 5), 5);
}

// SetUp closed the store and nothing opens one here, so values live in memory. Save still reports
// success, and the empty path tells callers that no file is behind it.
TEST_F(PlayerPrefsTest, WorksWithoutAnOpenedStore) {
    PlayerPrefs::SetInt("a", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(PlayerPrefs::StorePath(), "");
}

TEST_F(PlayerPrefsTest, SavedValuesSurviveARestartExactly) {
    // Quotes and SQL text in a key must be stored as plain data; if the key were pasted into a
    // statement, it would end the string early.
    const std::string oddKey = "x'); DROP TABLE prefs; --";
    // The explicit length of 5 keeps the bytes after the embedded zero; built from the literal
    // alone, the string would stop after "a". The 0xff byte is not valid UTF-8 either.
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(PlayerPrefs::Open(StoreFile()));
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("negzero", -0.0f);
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    PlayerPrefs::SetString(oddKey, binary);
    // The empty string is a key like others here, not a sign for "no key".
    PlayerPrefs::SetString("", "empty key");
    PlayerPrefs::SetString("unicode", "Grüße 🚗");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Drops the values held in memory, so the reads below have to come from the file.
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(StoreFile()));
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
    // NaN compares unequal to itself, so EXPECT_EQ would fail even on a perfect round trip.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    // -0.0f == 0.0f is true, so the sign bit is what shows that the minus sign survived.
    EXPECT_TRUE(std::signbit(PlayerPrefs::GetFloat("negzero")));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
    // The smallest subnormal float turns to zero if it is rounded through too few digits or
    // flushed on the way.
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(PlayerPrefs::GetString(oddKey), binary);
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    EXPECT_EQ(PlayerPrefs::GetString("unicode"), "Grüße 🚗");
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
}

TEST_F(PlayerPrefsTest, ChangesWithoutSaveAreLost) {
    ASSERT_TRUE(PlayerPrefs::Open(StoreFile()));
    PlayerPrefs::SetInt("kept", 1);
    PlayerPrefs::SetString("replaced", "old");
    ASSERT_TRUE(PlayerPrefs::Save());
    // These edits cover an overwrite, a change of type, a new key and a delete, all after the last
    // Save. Close must drop them, so the reopened store shows the state at that Save.
    PlayerPrefs::SetInt("kept", 2);
    PlayerPrefs::SetInt("replaced", 3);
    PlayerPrefs::SetInt("new", 4);
    PlayerPrefs::DeleteKey("kept");
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(StoreFile()));
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("replaced"), "old");
    EXPECT_FALSE(PlayerPrefs::HasKey("new"));
}

TEST_F(PlayerPrefsTest, SavedDeletesAndTypeChangesPersist) {
    ASSERT_TRUE(PlayerPrefs::Open(StoreFile()));
    for (int i = 0; i < 10; ++i) PlayerPrefs::SetInt("k" + std::to_string(i), i);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Both changes touch keys already in the file, so the second Save has to remove a stored row
    // and replace an integer with text, not just add rows.
    PlayerPrefs::DeleteKey("k3");
    PlayerPrefs::SetString("k4", "text");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(StoreFile()));
    EXPECT_FALSE(PlayerPrefs::HasKey("k3"));
    // The file held the integer 4 under this key; reading -1 shows that the old number did not
    // stay beside the text.
    EXPECT_EQ(PlayerPrefs::GetInt("k4", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k4"), "text");
    EXPECT_EQ(PlayerPrefs::GetInt("k9"), 9);

    // The delete is followed by a new key before a single Save. The file must lose the old keys
    // and still gain "after", so the order of the two calls has to be kept.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("after", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(StoreFile()));
    EXPECT_FALSE(PlayerPrefs::HasKey("k0"));
    EXPECT_FALSE(PlayerPrefs::HasKey("k9"));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
}

// Writes a healthy store with enough data to span several pages.
std::string MakeStoreBytes(const std::string& path) {
    PlayerPrefs::Open(path);
    // 200 values of 300 bytes make 60,000 bytes of text alone, well past the 8192 bytes that the
    // damage cases rely on.
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(300, 'v'));
    PlayerPrefs::Save();
    // Closed before the file is read, so the returned bytes are those of a store that nobody has
    // open.
    PlayerPrefs::Close();
    return ReadFile(path);
}

// SQLite keeps the application id at byte 68 and the schema version at 60.
std::string Patch(std::string bytes, std::size_t offset, const std::string& with) {
    // Replaces as many bytes as it inserts, so the size and the other offsets stay the same. The
    // string is taken by value, which leaves the caller's healthy copy intact for the next case.
    bytes.replace(offset, with.size(), with);
    return bytes;
}

TEST_F(PlayerPrefsTest, UnreadableStoreIsKeptAsideAndDefaultsUsed) {
    const std::string healthy = MakeStoreBytes(StoreFile());
    // The largest patch starts at 4106 and covers 3000 bytes, ending at 7106. With more than 8192
    // bytes it stays inside the file and doesn't lengthen it.
    ASSERT_GT(healthy.size(), 8192u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", std::string(5000, '\x5a')},
        {"text file", "not a database at all\n"},
        {"truncated", healthy.substr(0, healthy.size() / 2)},
        {"damaged pages", Patch(healthy, 4096 + 10, std::string(3000, '\x01'))},
        {"foreign database", Patch(healthy, 68, std::string("\x00\x00\x00\x01", 4))},
        {"other schema version", Patch(healthy, 60, std::string("\x00\x00\x00\x07", 4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the copies left by the previous case, so the count of one below belongs to this
        // case.
        for (const std::string& old : AsideFiles()) std::filesystem::remove(old);
        WriteFile(StoreFile(), c.bytes);
        Debug::ClearCapture();

        // Open succeeds although the old file was unusable, because a fresh store takes its place;
        // the loss is reported through the log instead.
        EXPECT_TRUE(PlayerPrefs::Open(StoreFile()));
        EXPECT_FALSE(PlayerPrefs::HasKey("key0"));
        EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "unreadable"));
        std::vector<std::string> aside = AsideFiles();
        // Must stop the test on failure, since aside[0] is read next.
        ASSERT_EQ(aside.size(), 1u);
        // The copy has to match byte for byte: setting a file aside must not repair or rewrite it.
        EXPECT_EQ(ReadFile(aside[0]), c.bytes);

        // The fresh store takes saves again.
        PlayerPrefs::SetInt("fresh", 1);
        EXPECT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        EXPECT_TRUE(PlayerPrefs::Open(StoreFile()));
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        // Closed here because the next case overwrites the same file.
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsTest, StoreInAFolderThatCannotBeMadeFallsBackToMemory) {
    // A plain file stands where a folder is needed, so the path below it can't be created,
    // whatever rights the test runs with.
    WriteFile(dir.File("blocker"), "a file, not a folder");
    EXPECT_FALSE(PlayerPrefs::Open(dir.File("blocker") + "/prefs.db"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "cannot open store file"));
    PlayerPrefs::SetInt("a", 1);
    // After the failed Open the store acts as one in memory: Save reports success although nothing
    // is written to disk.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(ReadFile(dir.File("blocker")), "a file, not a folder");
}

}  // namespace
}  // namespace engine
