// The game's saves under a hard kill and a full disk. game_save_loop runs the
// real save code (both records through SaveDataManager, the advert blob
// through IAS_Manager, one store commit per round); here it is killed at
// random moments and the store must open with one whole round every time,
// never older than the last one seen. DRIVE_SAVE_KILLS sets the number of
// kills (scripts/crash-safety runs 1 000).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/platform/firebase_manager.hpp"
#include "tests/tools/game_save_round.hpp"

namespace {

using testing_support::GameSaveRound;

std::string ToolPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "game_save_loop").string();
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "drive-faults-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

struct Child {
    pid_t pid = -1;
    int out = -1;  // stdout and stderr
};

// Starts the tool; `fileLimit` > 0 caps the size of every file it writes.
Child Start(const std::vector<std::string>& args, rlim_t fileLimit = 0) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    std::vector<std::string> argv = {ToolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (fileLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
            rlimit limit{fileLimit, fileLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Runs the tool to its end: its exit code (-1 when it did not exit) and output.
std::pair<int, std::string> RunTool(const std::vector<std::string>& args, rlim_t fileLimit = 0) {
    Child child = Start(args, fileLimit);
    std::string output = ReadAll(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The stored game as the next start of the game reads it.
class StoredGame {
public:
    explicit StoredGame(const std::string& store) : scene("Check") {
        engine::Debug::ClearCapture();
        opened = engine::PlayerPrefs::Open(store);
        auto* object = scene.CreateGameObject("Managers");
        save = object->AddComponent<game::SaveDataManager>();
        ias = object->AddComponent<game::IAS_Manager>();
        scene.Awaken();
        save->LoadData();
        adverts = ias->LoadIASData();
    }
    ~StoredGame() {
        engine::PlayerPrefs::Close();
        game::FirebaseManager::functionQueue.clear();
    }
    int Round() const { return save->PlayerAnalytics.TotalPlays; }
    std::string Mismatch(int round) const { return GameSaveRound::Mismatch(*save, *ias, round); }

    bool opened = false;
    bool adverts = false;

private:
    engine::Scene scene;
    game::SaveDataManager* save = nullptr;
    game::IAS_Manager* ias = nullptr;
};

class SaveCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::Clear();
        engine::Settings::Set("ias.server", "");
        store = folder.path + "/prefs.db";
    }
    void TearDown() override { engine::Settings::Clear(); }

    ScratchFolder folder;
    std::string store;
};

TEST_F(SaveCrashTest, KilledAtRandomMomentsDuringSavesTheStoreHoldsOneWholeRound) {
    const char* env = std::getenv("DRIVE_SAVE_KILLS");
    const int kills = env ? std::atoi(env) : 25;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 15000);

    int lastRound = 0;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE(testing::Message() << "kill " << k);
        Child child = Start({store});
        ASSERT_GT(child.pid, 0);
        // Wait for the first save of this run, then kill somewhere in the ones after it.
        pollfd ready{child.out, POLLIN, 0};
        char line[16] = {};
        const bool saved = poll(&ready, 1, 20000) == 1 && read(child.out, line, sizeof line - 1) > 0 &&
                           std::string(line).starts_with("saved");
        if (saved) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child.pid, SIGKILL);
        close(child.out);
        int status = 0;
        waitpid(child.pid, &status, 0);
        ASSERT_TRUE(saved) << "the save loop did not save: " << line;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop stopped by itself";

        StoredGame game(store);
        ASSERT_TRUE(game.opened);
        EXPECT_TRUE(game.adverts) << "no advert blob stored";
        EXPECT_EQ(engine::Debug::CaptureCount(engine::LogType::Error), 0u) << "a record did not load";
        ASSERT_GT(game.Round(), lastRound) << "a stored round was lost";
        ASSERT_EQ(game.Mismatch(game.Round()), "") << "round " << game.Round() << " is not whole";
        lastRound = game.Round();
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        EXPECT_FALSE(entry.path().filename().string().starts_with("prefs.db.corrupt-")) << entry.path();
}

TEST_F(SaveCrashTest, AFullDiskDuringASaveKeepsTheStoredRoundAndSaysSo) {
    ASSERT_EQ(RunTool({store, "once", "0"}).first, 0);
    const auto storedSize = static_cast<rlim_t>(std::filesystem::file_size(store));

    // Files may not grow past the store's size: the big round cannot be written.
    const auto [code, output] = RunTool({store, "once", "400"}, storedSize);
    EXPECT_EQ(code, 3) << output;
    EXPECT_NE(output.find("PlayerPrefs: save failed, nothing written"), std::string::npos) << output;
    {
        StoredGame game(store);
        ASSERT_TRUE(game.opened);
        EXPECT_EQ(game.Round(), 1);
        EXPECT_EQ(game.Mismatch(1), "");
        EXPECT_EQ(engine::Debug::CaptureCount(engine::LogType::Error), 0u);
    }
    // With room again the next save goes through.
    EXPECT_EQ(RunTool({store, "once", "400"}).first, 0);
    StoredGame game(store);
    EXPECT_EQ(game.Mismatch(2), "");
}

TEST_F(SaveCrashTest, AFullTmpfsDuringASaveKeepsTheStoredRound) {
    // A private mount namespace as an unprivileged user; not every machine allows one.
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no private mounts here";
    const std::string tool = ToolPath();
    const std::string mount = folder.path + "/small";
    std::filesystem::create_directory(mount);
    const std::string db = mount + "/prefs.db";
    // Inner quotes are double, so the outer single quotes keep $? for the inner shell.
    const std::string script = "mount -t tmpfs -o size=96k tmpfs \"" + mount + "\" && \"" + tool + "\" \"" +
                               db + "\" once 0 && { \"" + tool + "\" \"" + db +
                               "\" once 2000; test $? -eq 3; } && \"" + tool + "\" \"" + db + "\" check 1";
    const auto [code, output] = [&] {
        const std::string command = "unshare -rm sh -c '" + script + "' 2>&1";
        std::string text;
        std::FILE* p = popen(command.c_str(), "r");
        char buffer[4096];
        for (std::size_t n; p && (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        const int status = p ? pclose(p) : -1;
        return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
    }();
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("PlayerPrefs: save failed, nothing written"), std::string::npos) << output;
    EXPECT_NE(output.find("round 1\n"), std::string::npos) << output;
}

}  // namespace
