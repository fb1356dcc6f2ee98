#include "engine/platform/settings.hpp"

#include <gtest/gtest.h>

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
        Application::SetPersistentDataPath(dir.Path());
    }
    void TearDown() override {
        Settings::Clear();
        Application::SetPersistentDataPath("");
    }

    bool Parse(std::vector<const char*> args) {
        args.insert(args.begin(), "drivegame");
        return Settings::ParseCommandLine(static_cast<int>(args.size()), args.data());
    }

    bool LogMentions(const std::string& text) {
        for (const LogEntry& entry : Debug::Captured()) {
            if (entry.message.find(text) != std::string::npos) return true;
        }
        return false;
    }

    platform_test::TempDir dir;
};

TEST_F(SettingsTest, FileValuesAreOverriddenByTheCommandLine) {
    platform_test::TempDir other;
    platform_test::WriteFile(other.File("settings.json"), R"({
        "ads.unit": "ca-app-pub-1", "fps": 60, "scale": 0.25, "debug": true,
        "nested": {"a": 1}, "list": [1], "none": null, "apiKey": "hunter2"
    })");
    EXPECT_TRUE(Parse({"--headless", "--data-dir", other.Path().c_str(), "--set", "fps=30",
                       "--set=title=Drive = Go", "--set", "apiKey=", "extra"}));

    EXPECT_EQ(Application::persistentDataPath(), other.Path());
    EXPECT_EQ(Settings::GetString("ads.unit"), "ca-app-pub-1");
    EXPECT_EQ(Settings::GetInt("fps"), 30);
    EXPECT_FLOAT_EQ(Settings::GetFloat("scale"), 0.25f);
    EXPECT_TRUE(Settings::GetBool("debug"));
    EXPECT_EQ(Settings::GetString("title"), "Drive = Go");
    EXPECT_TRUE(Settings::Has("apiKey"));
    EXPECT_EQ(Settings::GetString("apiKey", "default"), "");
    EXPECT_FALSE(Settings::Has("nested"));
    EXPECT_FALSE(Settings::Has("list"));
    EXPECT_FALSE(Settings::Has("none"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "'nested'"));
    EXPECT_FALSE(LogMentions("hunter2"));
}

TEST_F(SettingsTest, NoFileMeansDefaults) {
    EXPECT_TRUE(Parse({}));
    EXPECT_EQ(Settings::GetString("anything", "fallback"), "fallback");
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
}

TEST_F(SettingsTest, BrokenFileIsLoggedWithoutItsValuesAndChangesNothing) {
    const char* broken[] = {
        R"({"token": "s3cr3t-value", "fps": )",
        R"({"token": "s3cr3t-value" "fps": 1})",
        R"(["s3cr3t-value"])",
        "\"s3cr3t-value\"",
        "",
        "{\"token\": \"s3cr3t-value\xff\"}",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        Settings::Clear();
        Debug::ClearCapture();
        platform_test::WriteFile(dir.File("settings.json"), text);
        EXPECT_TRUE(Parse({"--set", "kept=1"}));
        EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "settings.json"));
        EXPECT_FALSE(Settings::Has("token"));
        EXPECT_FALSE(Settings::Has("fps"));
        EXPECT_EQ(Settings::GetInt("kept"), 1);
        EXPECT_FALSE(LogMentions("s3cr3t"));
    }
}

TEST_F(SettingsTest, MalformedOptionsAreReportedWithoutTheirText) {
    EXPECT_FALSE(Parse({"--set", "password-only", "--set", "=x", "--data-dir="}));
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 3u);
    EXPECT_FALSE(LogMentions("password-only"));
    EXPECT_FALSE(Parse({"--set"}));
    EXPECT_FALSE(Parse({"--data-dir"}));
}

TEST_F(SettingsTest, TypedReadersFallBackOnTextOfAnotherType) {
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
        int asBool;  // -1: not a boolean
    };
    const Case cases[] = {
        {"42", 42, 42.0f, -1},      {"-7", -7, -7.0f, -1},
        {"1", 1, 1.0f, 1},          {"0", 0, 0.0f, 0},
        {"2.5", -99, 2.5f, -1},     {"1e3", -99, 1000.0f, -1},
        {"12abc", -99, -99.0f, -1}, {" 5", -99, -99.0f, -1},
        {"", -99, -99.0f, -1},      {"99999999999", -99, 1e11f, -1},
        {"TRUE", -99, -99.0f, 1},   {"off", -99, -99.0f, 0},
        {"Yes", -99, -99.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings::Set("v", c.text);
        EXPECT_EQ(Settings::GetInt("v", -99), c.asInt);
        EXPECT_FLOAT_EQ(Settings::GetFloat("v", -99.0f), c.asFloat);
        if (c.asBool < 0) {
            EXPECT_TRUE(Settings::GetBool("v", true));
            EXPECT_FALSE(Settings::GetBool("v", false));
        } else {
            EXPECT_EQ(Settings::GetBool("v", c.asBool == 0), c.asBool == 1);
        }
    }
    EXPECT_EQ(Settings::GetInt("missing", 3), 3);
}

}  // namespace
}  // namespace engine
