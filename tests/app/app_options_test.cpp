/*
 * Runs the command-line parser on in-memory arguments and checks the options, the exit code and
 * the text it prints, then checks the order and ranges of the setting-key table. Parse passes each
 * case to ParseCommandLine with string streams for output and errors, so a test can tell usage on
 * stderr from help on stdout. Help and version give exit code 0, a bad command line gives 2.
 */
#include "app/app_options.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/setting_keys.hpp"

namespace app {
namespace {

struct Result {
    ParsedCommandLine parsed;
    std::string out;
    std::string err;
};

Result Parse(std::vector<const char*> args) {
    // The parser gets a real argv layout, with the program name in slot 0. The vector is a
    // by-value copy, so the caller's list stays as it was.
    args.insert(args.begin(), "drivegame");
    std::ostringstream out, err;
    Result run{ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err), "", ""};
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(AppOptionsTest, EveryOptionIsRead) {
    // Mixes both spellings, a value as the next argument and a value after an equals sign. In
    // "--set=title=Drive = Go" the first sign ends the option, the second splits key from value,
    // and the third stays in the value. "apiKey=" is a valid pair with an empty value.
    Result run =
        Parse({"--headless", "--frames", "30", "--screenshot", "shot.png", "--scene=demo", "--data-dir",
               "/tmp/drive data", "--set", "graphics.tier=0", "--set=title=Drive = Go", "--set", "apiKey="});
    ASSERT_FALSE(run.parsed.exitCode) << run.err;
    const AppOptions& o = run.parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.scene, "demo");
    EXPECT_EQ(o.dataDir, "/tmp/drive data");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(o.settings, (Pairs{{"graphics.tier", "0"}, {"title", "Drive = Go"}, {"apiKey", ""}}));
    EXPECT_TRUE(run.out.empty());
    EXPECT_TRUE(run.err.empty());
}

TEST(AppOptionsTest, NoArgumentsKeepTheDefaults) {
    Result run = Parse({});
    ASSERT_FALSE(run.parsed.exitCode);
    EXPECT_FALSE(run.parsed.options.headless);
    // The default lies outside what the option accepts: 0 and -5 are refused in the bad command
    // lines below.
    EXPECT_EQ(run.parsed.options.frames, -1);
    EXPECT_EQ(run.parsed.options.scene, "game");
    EXPECT_TRUE(run.parsed.options.dataDir.empty());
}

TEST(AppOptionsTest, HelpAndVersionPrintAndExitZero) {
    Result help = Parse({"--help"});
    ASSERT_EQ(help.parsed.exitCode, 0);
    for (const char* option : {"--help", "--version", "--headless", "--frames", "--screenshot", "--scene",
                               "--data-dir", "--set"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    Result version = Parse({"--version"});
    ASSERT_EQ(version.parsed.exitCode, 0);
    // Only the leading "1." is fixed, so later numbers can change without touching the test.
    EXPECT_NE(version.out.find("drivegame 1."), std::string::npos) << version.out;
}

TEST(AppOptionsTest, BadCommandLinesExitTwoWithTheUsageOnStderr) {
    // Covers unknown and stray arguments, missing or empty values, an option standing where a
    // value belongs, numbers out of range, pairs without a sign or a key, and a flag given a
    // value.
    const std::vector<std::vector<const char*>> bad = {
        {"--no-such-option"},         {"stray"},         {"--frames"},
        {"--frames", "ten"},          {"--frames", "0"}, {"--frames", "-5"},
        {"--scene", "moon"},          {"--data-dir"},    {"--data-dir="},
        {"--data-dir", "--headless"}, {"--screenshot"},  {"--set"},
        {"--set", "password-only"},   {"--set", "=x"},   {"--headless=yes-please"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + std::string(args.size() > 1 ? std::string(" ") + args[1] : ""));
        Result run = Parse(args);
        EXPECT_EQ(run.parsed.exitCode, 2);
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("password-only"), std::string::npos) << "values may be secrets";
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(SettingKeysTest, TableHasUniqueSortedNamesAndSaneRanges) {
    const auto& keys = SettingKeys();
    ASSERT_FALSE(keys.empty());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].Name);
        if (i > 0) {
            // Strictly less, so a duplicate name fails as well as one out of order.
            EXPECT_LT(std::string(keys[i - 1].Name), std::string(keys[i].Name));
        }
        EXPECT_LE(keys[i].Min, keys[i].Max);
    }
}

}  // namespace
}  // namespace app
