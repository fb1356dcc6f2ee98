/*
 * Starts real child programs and checks what they received, how their exit is reported and what is
 * logged when they can't start. Launch returns while the child may still be running, so its effect
 * is awaited through a file; Run waits and returns whether the child succeeded.
 */
#include "engine/platform/process.hpp"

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
    // Polls up to 500 times with 10 ms pauses, about 5 seconds, so a child that never writes fails
    // the test instead of hanging it.
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return platform_test::ReadFile(path);
}

TEST(ProcessTest, LaunchPassesEachArgumentWholeWithoutAShell) {
    platform_test::TempDir dir;
    const std::string record = dir.File("args");
    const std::string marker = dir.File("marker");
    setenv("RECORD_ARGS_FILE", record.c_str(), 1);
    // Packs separators, a command substitution, quotes and backticks into one argument. A shell
    // would split it or run touch, which would create the marker file.
    const std::string url = "https://example.com/?a=1;touch " + marker + "&b=$(touch " + marker + ") 'q' `x`";

    EXPECT_TRUE(Process::Launch(platform_test::ToolPath("record_args"), {url}));
    // The whole text on one line shows that the argument arrived unsplit. Waiting for it also
    // means the child has run before the marker is checked.
    EXPECT_EQ(WaitForFile(record), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
    unsetenv("RECORD_ARGS_FILE");
}

TEST(ProcessTest, ProgramThatCannotRunIsReported) {
    platform_test::TempDir dir;
    for (bool detached : {true, false}) {
        Debug::ClearCapture();
        const std::string missing = dir.File("missing-program");
        // Both ways of starting must return false for a missing program, including the detached
        // one, which doesn't wait for the child to end.
        EXPECT_FALSE(detached ? Process::Launch(missing, {"x"}) : Process::Run(missing, {"x"}));
        EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "cannot start")) << detached;
    }
}

TEST(ProcessTest, RunWaitsAndReportsTheExitStatus) {
    EXPECT_TRUE(Process::Run(Process::FindOnPath("true"), {}));
    Debug::ClearCapture();
    EXPECT_FALSE(Process::Run(Process::FindOnPath("false"), {}));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "did not finish successfully"));
    EXPECT_EQ(Process::FindOnPath("no-such-program-anywhere"), "");
}

}  // namespace
}  // namespace engine
