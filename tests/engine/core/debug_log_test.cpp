// The log's outlets: stderr by severity, the file kept to a bounded size.
#include "engine/core/debug.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using engine::Debug;
using engine::LogType;

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// comparison.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the folders of different tests apart, and remove_all clears
        // anything an earlier run left under the same name.
        folder = std::filesystem::temp_directory_path() /
                 ("drive-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // Debug's settings are static and would carry over into the next test. The log is pointed
        // away from the test's file before the folder is deleted.
        Debug::SetLogFile("");
        Debug::SetEchoToStderr(false);
        Debug::SetStderrMinimum(LogType::Log);
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(DebugLogTest, StderrShowsOnlyTheChosenSeverityWhileTheFileKeepsEverything) {
    const auto path = folder / "log.txt";
    Debug::SetLogFile(path.string());
    Debug::SetEchoToStderr(true);
    Debug::SetStderrMinimum(LogType::Warning);
    ::testing::internal::CaptureStderr();
    Debug::Log("Speed updated!");
    Debug::LogWarning("a warning");
    Debug::LogError("an error");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Warning is the lowest severity let through to stderr, so the plain message is missing here
    // but present in the file, where it carries no prefix.
    EXPECT_EQ(err, "[warning] a warning\n[error] an error\n");
    EXPECT_EQ(ReadAll(path), "Speed updated!\n[warning] a warning\n[error] an error\n");
}

TEST_F(DebugLogTest, AFullLogFileIsMovedAsideAndANewOneBegins) {
    const auto path = folder / "log.txt";
    {
        // The inner scope closes the stream, so all the bytes are in the file before the log opens
        // it. A size of exactly kLogFileLimit already counts as full.
        std::ofstream big(path);
        big << std::string(Debug::kLogFileLimit, 'x');
    }
    Debug::SetLogFile(path.string());
    Debug::Log("fresh");
    EXPECT_EQ(ReadAll(path), "fresh\n");
    EXPECT_EQ(std::filesystem::file_size(folder / "log.txt.1"), Debug::kLogFileLimit);

    // A small file is appended to.
    Debug::SetLogFile(path.string());
    Debug::Log("again");
    EXPECT_EQ(ReadAll(path), "fresh\nagain\n");
}

}  // namespace
