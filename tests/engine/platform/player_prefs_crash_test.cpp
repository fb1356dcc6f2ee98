// Kills a process in the middle of its save loop, again and again: the store
// must always open and hold one complete saved round.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/debug.hpp"
#include "engine/platform/player_prefs.hpp"
#include "platform_test_support.hpp"

namespace engine {
namespace {

// Many keys per round, so that a save applied only in part would show as keys with different round
// numbers.
constexpr int kKeys = 200;

// Starts the save loop and returns its pid once it has saved at least once;
// -1 when it did not get that far.
pid_t StartSaveLoop(const std::string& store) {
    int out[2];
    if (pipe(out) != 0) return -1;
    std::string tool = platform_test::ToolPath("prefs_save_loop");
    std::string keys = std::to_string(kKeys);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        char* args[] = {tool.data(), const_cast<char*>(store.c_str()), keys.data(), nullptr};
        execv(args[0], args);
        // Reached only when execv fails. Leaving at once keeps the child from running the rest of
        // the tests as a second copy of this process.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early ends the pipe, so the wait stops
    // at once instead of lasting the full 20 seconds.
    close(out[1]);
    char buffer[16] = {};
    pollfd ready{out[0], POLLIN, 0};
    bool saved = pid > 0 && poll(&ready, 1, 20000) == 1 && read(out[0], buffer, sizeof buffer - 1) > 0 &&
                 std::string(buffer).starts_with("saved");
    close(out[0]);
    // A child that never reported a save is killed and reaped here, so it cannot go on writing to
    // the store.
    if (!saved && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST(PlayerPrefsCrashTest, KilledSaveLoopAlwaysLeavesOneCompleteRound) {
    platform_test::TempDir dir;
    const std::string store = dir.File("prefs.db");
    std::random_device seedSource;
    // Shown with any failure, so that the same delays can be tried again.
    const unsigned seed = seedSource();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Up to 30 ms, so that the kill lands at varying points of the save loop.
    std::uniform_int_distribution<int> delayMicros(0, 30000);

    int lastRound = 0;
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        pid_t pid = StartSaveLoop(store);
        ASSERT_GT(pid, 0) << "the save loop did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop stopped by itself";

        Debug::ClearCapture();
        ASSERT_TRUE(PlayerPrefs::Open(store));
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
        const int round = PlayerPrefs::GetInt("round");
        // Every run reports a save before it is killed, so the stored round must have moved on.
        EXPECT_GT(round, lastRound);
        for (int k = 0; k < kKeys; ++k) {
            // The default of -1 makes a missing key fail as well.
            ASSERT_EQ(PlayerPrefs::GetInt("k" + std::to_string(k), -1), round) << "key " << k;
        }
        // The text depends on the round too: round 27 gives 1500 times 'b', as 27 % 26 is 1,
        // followed by 27.
        EXPECT_EQ(PlayerPrefs::GetString("text"),
                  std::string(1500, 'a' + round % 26) + std::to_string(round));
        PlayerPrefs::Close();
        lastRound = round;
    }
    // A store set aside as corrupt would mean that a kill had damaged it, even if later rounds
    // looked fine.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("prefs.db.corrupt-")) << entry.path();
    }
}

}  // namespace
}  // namespace engine
