/*
 * Checks the application-wide services: which addresses may be opened, the quit flag, the identity
 * read from settings and the choice of the data folder. All of this is static state shared by the
 * whole process, so each test puts back the opener, flag, settings or path that it changed. The
 * address and data folder tests run tables of cases through one loop and compare the result, and
 * failures are also looked for in the captured log.
 */
#include "engine/platform/application.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/platform/settings.hpp"
#include "platform_test_support.hpp"
#include "support/scoped_env.hpp"

namespace engine {
namespace {

TEST(ApplicationOpenUrlTest, AcceptsWebAndStoreAddressesAndRefusesTheRest) {
    struct Case {
        std::string url;
        std::optional<std::string> opened;  // nullopt: refused
    };
    // The scheme is matched without regard to letter case, but the address is passed on as
    // written. Store addresses become web pages, with search going to /store/search and not under
    // /store/apps. Refusals include a scheme without slashes, a missing host, a leading space and
    // an embedded line break.
    const Case cases[] = {
        {"https://example.com/page?x=1&y=2", "https://example.com/page?x=1&y=2"},
        {"http://example.com", "http://example.com"},
        {"HTTPS://Example.com", "HTTPS://Example.com"},
        {"market://details?id=com.zelkin.drivegame",
         "https://play.google.com/store/apps/details?id=com.zelkin.drivegame"},
        {"market://dev?id=123", "https://play.google.com/store/apps/dev?id=123"},
        {"market://search?q=pub:Zelkin", "https://play.google.com/store/search?q=pub:Zelkin"},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"JavaScript://%0aalert(1)", std::nullopt},
        {"ftp://example.com", std::nullopt},
        {"intent://scan#Intent;end", std::nullopt},
        {"about:blank", std::nullopt},
        {"https:example.com", std::nullopt},
        {"https://", std::nullopt},
        {" https://example.com", std::nullopt},
        {"https://example.com/\n--help", std::nullopt},
        {"", std::nullopt},
    };
    std::vector<std::string> opened;
    Application::SetUrlOpener([&opened](const std::string& url) { opened.push_back(url); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Both records are emptied for every case. Otherwise the error logged for one refused
        // address would satisfy the check for the next.
        opened.clear();
        Debug::ClearCapture();
        EXPECT_EQ(Application::OpenURL(c.url), c.opened.has_value());
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], *c.opened);
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "Application.OpenURL: refused"));
        }
    }
    // The opener holds a reference to the local vector, so it must be removed before the vector
    // goes away.
    Application::SetUrlOpener(nullptr);
}

TEST(ApplicationTest, QuitRequestIsAFlagTheLoopClears) {
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::IsQuitRequested());
}

TEST(ApplicationTest, IdentityComesFromSettingsWithDefaults) {
    // Starts from empty settings so that the defaults show. The later checks also prove that the
    // values are looked up on each call and not kept from the first one.
    Settings::Clear();
    EXPECT_EQ(Application::identifier(), "com.zelkin.drivegame");
    EXPECT_EQ(Application::version(), "1.0.0");
    EXPECT_EQ(Application::platform(), "LinuxPlayer");
    Settings::Set("app.identifier", "com.zelkin.other");
    Settings::Set("app.version", "2.3.4");
    EXPECT_EQ(Application::identifier(), "com.zelkin.other");
    EXPECT_EQ(Application::version(), "2.3.4");
    Settings::Clear();
}

using testing_support::ScopedEnv;

TEST(ApplicationDataPathTest, ChosenByOverrideThenEnvironmentThenXdgThenHome) {
    platform_test::TempDir dir;
    struct Case {
        const char* name;
        std::string setPath, dataDirEnv, xdg;
        std::string expected;
    };
    const std::string root = dir.Path();
    // Ordered from the weakest source to the strongest, with the weaker ones left set to show that
    // they lose. The XDG and home folders get the DriveGame subfolder, while the environment and
    // explicit paths are used as they are, apart from tidying: /set/./x/.. becomes /set.
    const Case cases[] = {
        {"home", "", "", "", root + "/home/.local/share/DriveGame"},
        {"relative XDG is ignored", "", "", "relative/data", root + "/home/.local/share/DriveGame"},
        {"XDG data home", "", "", root + "/xdg", root + "/xdg/DriveGame"},
        {"environment", "", root + "/env", root + "/xdg", root + "/env"},
        {"explicit folder", root + "/set/./x/..", root + "/env", root + "/xdg", root + "/set"},
    };
    // Points the home folder into the scratch folder, so the fallback case creates nothing in the
    // real one.
    ScopedEnv home("HOME", (root + "/home").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty table entry is passed as null, not as an empty value.
        ScopedEnv dataDir("DRIVE_DATA_DIR", c.dataDirEnv.empty() ? nullptr : c.dataDirEnv.c_str());
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg.empty() ? nullptr : c.xdg.c_str());
        Application::SetPersistentDataPath(c.setPath);
        EXPECT_EQ(Application::persistentDataPath(), c.expected);
        // Asking for the path must also have created the folder, including missing parents such as
        // .local/share.
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
    Application::SetPersistentDataPath("");
}

TEST(ApplicationDataPathTest, FolderThatCannotBeMadeIsLogged) {
    platform_test::TempDir dir;
    // An ordinary file stands where a parent folder is needed, which makes creation fail even for
    // root, unlike permission bits.
    platform_test::WriteFile(dir.File("file"), "x");
    Debug::ClearCapture();
    Application::SetPersistentDataPath(dir.File("file") + "/data");
    // The chosen path is still returned after the failure; the log entry is what tells of the
    // problem.
    EXPECT_EQ(Application::persistentDataPath(), dir.File("file") + "/data");
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "cannot create the data folder"));
    Application::SetPersistentDataPath("");
}

}  // namespace
}  // namespace engine
