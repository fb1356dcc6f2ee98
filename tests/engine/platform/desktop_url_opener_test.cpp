/*
 * Checks that a launched program receives the address as one unchanged argument, and that a
 * program which cannot start is reported. A small tool records its arguments in a file for
 * comparison.
 */
#include "engine/platform/desktop_url_opener.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/debug.hpp"
#include "platform_test_support.hpp"

namespace engine {
namespace {

// The child runs detached, so its output is waited for.
std::string WaitForFile(const std::string& path) {
    // Waits at most 500 * 10 ms, or 5 seconds. If the file never appears, the read gives an empty
    // string and the comparison fails instead of hanging.
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return platform_test::ReadFile(path);
}

TEST(DesktopUrlOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    platform_test::TempDir dir;
    const std::string record = dir.File("args");
    const std::string marker = dir.File("marker");
    setenv("RECORD_ARGS_FILE", record.c_str(), 1);
    // A shell would run one of the touch commands and create the marker file.
    const std::string url = "https://example.com/?a=1;touch " + marker + "&b=$(touch " + marker + ") 'q' `x`";

    EXPECT_TRUE(DesktopUrlOpener::Launch(platform_test::ToolPath("record_args"), url));
    EXPECT_EQ(WaitForFile(record), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
    unsetenv("RECORD_ARGS_FILE");
}

TEST(DesktopUrlOpenerTest, ProgramThatCannotRunIsReported) {
    platform_test::TempDir dir;
    Debug::ClearCapture();
    EXPECT_FALSE(DesktopUrlOpener::Launch(dir.File("missing-program"), "https://example.com"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "cannot start"));
}

}  // namespace
}  // namespace engine
