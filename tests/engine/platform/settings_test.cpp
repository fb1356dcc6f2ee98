/*
 * Checks the static settings table: loading from a JSON file, overriding with key-value pairs,
 * checking against declared keys and reading text back as typed values. Load applies the file
 * first and the pairs after it, so the later value wins. Values may be secrets, so several tests
 * also search the captured log to make sure that it names keys and not values. The table, the
 * known keys and the data path are static, and the fixture resets them around each test.
 */
#include "engine/platform/settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"
#include "platform_test_support.hpp"

namespace engine {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Clear();
        Debug::ClearCapture();
        // Load builds the file path from this folder, so a test controls the file by writing
        // settings.json into dir.
        Application::SetPersistentDataPath(dir.Path());
    }
    void TearDown() override {
        // Clear alone is not enough: the known keys outlive it, as the loop in
        // KnownKeysAreCheckedAsTheyAreSet relies on, and would go on checking the keys of later
        // tests.
        Settings::SetKnownKeys({});
        Settings::Clear();
        Application::SetPersistentDataPath("");
    }

    // What the app does at start: the file in the data folder, then its --set pairs.
    void Load(const std::vector<std::pair<std::string, std::string>>& overrides = {}) {
        Settings::LoadFile(Application::persistentDataPath() + "/settings.json");
        for (const auto& [key, value] : overrides) Settings::Set(key, value);
    }

    // Searches the entries of every log type, because a leaked value matters just as much in a
    // warning as in an error.
    bool LogMentions(const std::string& text) {
        for (const LogEntry& entry : Debug::Captured()) {
            if (entry.message.find(text) != std::string::npos) return true;
        }
        return false;
    }

    platform_test::TempDir dir;
};

TEST_F(SettingsTest, FileValuesAreOverriddenBySetPairs) {
    platform_test::WriteFile(dir.File("settings.json"), R"({
        "ads.unit": "ca-app-pub-1", "fps": 60, "scale": 0.25, "debug": true,
        "nested": {"a": 1}, "list": [1], "none": null, "apiKey": "hunter2"
    })");
    // "fps" is in both sources, "title" comes from a pair alone, and "apiKey" is overridden with
    // an empty text.
    Load({{"fps", "30"}, {"title", "Drive = Go"}, {"apiKey", ""}});

    EXPECT_EQ(Settings::GetString("ads.unit"), "ca-app-pub-1");
    EXPECT_EQ(Settings::GetInt("fps"), 30);
    EXPECT_FLOAT_EQ(Settings::GetFloat("scale"), 0.25f);
    EXPECT_TRUE(Settings::GetBool("debug"));
    EXPECT_EQ(Settings::GetString("title"), "Drive = Go");
    // An empty value still counts as set, so GetString returns "" and not the default passed to
    // it.
    EXPECT_TRUE(Settings::Has("apiKey"));
    EXPECT_EQ(Settings::GetString("apiKey", "default"), "");
    // Objects, lists and null have no single text value, so they are skipped while the scalars of
    // the same file still load.
    EXPECT_FALSE(Settings::Has("nested"));
    EXPECT_FALSE(Settings::Has("list"));
    EXPECT_FALSE(Settings::Has("none"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "'nested'"));
    EXPECT_FALSE(LogMentions("hunter2"));
}

TEST_F(SettingsTest, NoFileMeansDefaults) {
    Load();
    EXPECT_EQ(Settings::GetString("anything", "fallback"), "fallback");
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
}

TEST_F(SettingsTest, BrokenFileIsLoggedWithoutItsValuesAndChangesNothing) {
    // The cases are, in order, a file that ends early, a missing comma, a list and a bare string
    // instead of an object, an empty file, a byte that is invalid in UTF-8, and a number too large
    // for a double. In several of them a good "token" comes before the error, so a loader that
    // stored values as it parsed would leave it behind.
    const char* broken[] = {
        R"({"token": "s3cr3t-value", "fps": )",
        R"({"token": "s3cr3t-value" "fps": 1})",
        R"(["s3cr3t-value"])",
        "\"s3cr3t-value\"",
        "",
        "{\"token\": \"s3cr3t-value\xff\"}",
        R"({"token": "s3cr3t-value", "fps": 2e999})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // Without this, "kept" from the previous case would still be set and could hide a failure
        // to apply the pair.
        Settings::Clear();
        Debug::ClearCapture();
        platform_test::WriteFile(dir.File("settings.json"), text);
        Load({{"kept", "1"}});
        // The error names the file, which is enough to find the problem without quoting its
        // content.
        EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "settings.json"));
        EXPECT_FALSE(Settings::Has("token"));
        EXPECT_FALSE(Settings::Has("fps"));
        // A broken file doesn't stop the overrides, which are applied after it.
        EXPECT_EQ(Settings::GetInt("kept"), 1);
        EXPECT_FALSE(LogMentions("s3cr3t"));
    }
}

TEST_F(SettingsTest, KnownKeysAreCheckedAsTheyAreSet) {
    // The numeric entries carry an inclusive range, 0 to 2 and 1 to 90; the boolean and text
    // entries have none.
    Settings::SetKnownKeys({{"graphics.tier", SettingType::Int, 0, 2},
                            {"tilt.degrees", SettingType::Float, 1, 90},
                            {"window.vsync", SettingType::Bool},
                            {"server.key", SettingType::Text}});
    struct Case {
        const char* key;
        const char* value;
        const char* stored;   // nullptr: dropped
        const char* warning;  // nullptr: none
    };
    // A number outside its range is clamped and kept, while text of the wrong type is dropped.
    // "99999999999" doesn't fit an int, yet it is stored as 2, the upper bound, and not rejected
    // as "not an integer".
    const Case cases[] = {
        {"graphics.tier", "1", "1", nullptr},
        {"graphics.tier", "-999999", "0", "'graphics.tier' is out of range 0 .. 2; clamped to 0"},
        {"graphics.tier", "99999999999", "2", "'graphics.tier' is out of range 0 .. 2; clamped to 2"},
        {"graphics.tier", "high", nullptr, "'graphics.tier' is not an integer"},
        {"graphics.tier", "1.5", nullptr, "'graphics.tier' is not an integer"},
        {"tilt.degrees", "45.5", "45.5", nullptr},
        {"tilt.degrees", "1e9", "90", "'tilt.degrees' is out of range 1 .. 90; clamped to 90"},
        {"tilt.degrees", "0.5", "1", "clamped to 1"},
        // Not numbers at all, though the number reader would take them: no range holds them.
        {"tilt.degrees", "nan", nullptr, "'tilt.degrees' is not a number"},
        {"tilt.degrees", "-inf", nullptr, "'tilt.degrees' is not a number"},
        {"window.vsync", "off", "off", nullptr},
        {"window.vsync", "maybe", nullptr, "'window.vsync' is not a boolean"},
        {"server.key", "s3cr3t", "s3cr3t", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Empties the values but leaves the known keys declared above in force for the next case.
        Settings::Clear();
        Debug::ClearCapture();
        Settings::Set(c.key, c.value);
        // A null expected text means that the value was refused, so the key must be absent and not
        // merely empty.
        EXPECT_EQ(Settings::Has(c.key), c.stored != nullptr);
        if (c.stored) {
            EXPECT_EQ(Settings::GetString(c.key), c.stored);
        }
        if (c.warning) {
            EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, c.warning));
        } else {
            EXPECT_EQ(Debug::CaptureCount(LogType::Warning), 0u);
        }
        EXPECT_FALSE(LogMentions(c.value)) << "values may be secrets";
    }
    EXPECT_EQ(Settings::GetInt("graphics.tier", 2), 2);  // the dropped value leaves the default

    Debug::ClearCapture();
    platform_test::WriteFile(dir.File("settings.json"), R"({"graphics.teir": 1})");
    // With the file, the misspelled key is set three times, yet one warning is expected; the last
    // pair decides the value.
    Load({{"graphics.teir", "0"}, {"graphics.teir", "1"}});
    EXPECT_EQ(Debug::CaptureCount(LogType::Warning), 1u) << "an unknown key warns once";
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "unknown key 'graphics.teir'"));
    EXPECT_EQ(Settings::GetInt("graphics.teir"), 1) << "and is kept";
}

TEST_F(SettingsTest, TypedReadersFallBackOnTextOfAnotherType) {
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
        int asBool;  // -1: not a boolean
    };
    // -99 is the default passed in, and no text here parses to it, so it marks a refused reading.
    // The whole text must be a number: "12abc" and " 5" are refused. "2.5" and "1e3" read as
    // floats but not as ints, and "99999999999" exceeds an int, so GetInt falls back instead of
    // clamping.
    const Case cases[] = {
        {"42", 42, 42.0f, -1},
        {"-7", -7, -7.0f, -1},
        {"1", 1, 1.0f, 1},
        {"0", 0, 0.0f, 0},
        {"2.5", -99, 2.5f, -1},
        {"1e3", -99, 1000.0f, -1},
        {"12abc", -99, -99.0f, -1},
        {" 5", -99, -99.0f, -1},
        {"", -99, -99.0f, -1},
        {"99999999999", -99, 1e11f, -1},
        {"TRUE", -99, -99.0f, 1},
        {"off", -99, -99.0f, 0},
        {"Yes", -99, -99.0f, 1},
        {"nan", -99, -99.0f, -1},
        {"infinity", -99, -99.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings::Set("v", c.text);
        EXPECT_EQ(Settings::GetInt("v", -99), c.asInt);
        EXPECT_FLOAT_EQ(Settings::GetFloat("v", -99.0f), c.asFloat);
        if (c.asBool < 0) {
            // Asking with both defaults shows that the result is the default itself and not a
            // fixed true or false.
            EXPECT_TRUE(Settings::GetBool("v", true));
            EXPECT_FALSE(Settings::GetBool("v", false));
        } else {
            // The default is the opposite of the expected answer: for "off" it is true and false
            // is expected, so falling back would fail the check.
            EXPECT_EQ(Settings::GetBool("v", c.asBool == 0), c.asBool == 1);
        }
    }
    EXPECT_EQ(Settings::GetInt("missing", 3), 3);
}

}  // namespace
}  // namespace engine
