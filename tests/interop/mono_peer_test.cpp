// A real .NET BinaryFormatter (Mono) as the peer of our stored save format:
// it reads the texts our save store writes and writes texts our store reads.
// Skipped when mcs or mono is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "formats/utf8.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/save_record_serializer.hpp"

// Handed to posix_spawn so that the child inherits our environment. It must stay outside the
// unnamed namespace, where it would name a different variable and fail to link.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace game;

// Returns the full path from the first PATH entry that holds an executable of that name, or an
// empty string if there is none. An unset PATH counts as empty, and blank entries are skipped.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Runs a program with an argument vector (no shell); its output goes to `output`.
int RunProgram(const std::vector<std::string>& args, std::string& output) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams go into one pipe, so compiler errors and the peer's exceptions end up in the
    // text shown when a test fails.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    // The pointers refer to the strings in `args`, which outlive the call. The cast is needed
    // because posix_spawn takes non-const pointers.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The argument vector must end in a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be a full path such as
    // FindProgram returns.
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // Our copy of the write end has just been closed; while it stayed open, the loop below would
    // never see the end of the output.
    output.clear();
    char buffer[4096];
    // The output is drained before waiting for the child: one that fills the pipe blocks until
    // somebody reads, and waiting first would hang both.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    // Checked only now so that both pipe ends are closed on this path too. No child exists then,
    // so there is nothing to wait for.
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Read as raw bytes, since the results are compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // peer is started.
    std::ofstream(path, std::ios::binary) << text;
}

// Writes each UTF-16 unit as four hex digits, so "Ab" becomes 00410062 and a character outside the
// basic plane takes eight. The key thus travels as a plain ASCII argument, whatever characters it
// holds.
std::string KeyHex(const std::string& utf8Key) {
    std::string hex;
    // Four digits and the terminating zero.
    char unit[5];
    for (char16_t c : formats::Utf8::ToUtf16(utf8Key)) {
        std::snprintf(unit, sizeof unit, "%04x", static_cast<unsigned>(c));
        hex += unit;
    }
    return hex;
}

// The peer is compiled once for the whole suite and started anew by each call to Peer(). The
// static members carry its path and the compile result from the suite's set-up to the tests.
class MonoPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mono = FindProgram("mono");
        const std::string mcs = FindProgram("mcs");
        if (mono.empty() || mcs.empty()) return;
        // The process id keeps test runs that go on at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("drive_mono_peer_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const std::string source =
            std::string(std::getenv("DRIVE_SOURCE_DIR")) + "/tests/interop/drive_game_peer.cs";
        // The assembly must be named DriveGame: BinaryFormatter matches types by library name.
        const int rc =
            RunProgram({mcs, "-nologo", "-out:" + (dir / "DriveGame.exe").string(), source}, compileOutput);
        // A failed compile is only noted here; each test then fails in SetUp and prints the
        // compiler's output.
        compiled = rc == 0;
    }
    static void TearDownTestSuite() {
        // The path stays empty when set-up returned early, and then there is nothing to remove.
        if (!dir.empty()) fs::remove_all(dir);
    }

    void SetUp() override {
        if (mono.empty()) GTEST_SKIP() << "mono or mcs is not installed; the .NET peer check is skipped";
        ASSERT_TRUE(compiled) << "the peer did not compile:\n" << compileOutput;
        // Settings and preferences start empty and in memory, so no test sees values left by
        // another.
        engine::Settings::Clear();
        engine::PlayerPrefs::OpenInMemory();
    }
    void TearDown() override { engine::PlayerPrefs::Close(); }

    std::string Peer(const std::vector<std::string>& args) {
        std::vector<std::string> all = {mono, (dir / "DriveGame.exe").string()};
        all.insert(all.end(), args.begin(), args.end());
        // The key and iteration limit go in at index 3, right after the command: mono, exe,
        // "read", key, limit, files. `args` must therefore hold at least the command, or the
        // position would lie past the end.
        all.insert(all.begin() + 3, {KeyHex(SaveDataManager::DefaultEncryptionKey),
                                     std::to_string(SaveDataManager::DefaultIterationLimit)});
        std::string output;
        // A non-zero exit marks the test as failed but still returns the output, because a fatal
        // assertion cannot be used in a function that returns a value.
        EXPECT_EQ(RunProgram(all, output), 0) << output;
        return output;
    }

    static inline std::string mono;
    static inline fs::path dir;
    static inline bool compiled = false;
    static inline std::string compileOutput;
};

TEST_F(MonoPeer, ReadsTheTextsOurStoreWrites) {
    SaveDataManager manager;
    manager.PlayerSettings = SettingsStore(false, true, ControlMethods::Tilt);
    manager.PlayerAnalytics.TotalPlays = 3;
    manager.PlayerAnalytics.TotalPlayTime = 12.5f;
    // A negative number here and the largest 32-bit integer below check that the sign and the full
    // width survive the trip.
    manager.PlayerAnalytics.TotalRetries = -1;
    manager.PlayerAnalytics.LastSelectedVehicleID = 2;
    manager.PlayerAnalytics.TotalLevelsUnlocked = 2147483647;
    manager.PlayerAnalytics.HasSelectedControls = true;
    manager.SaveData();
    // The stored texts are handed over as files, exactly as they stand in the preferences.
    WriteFile(dir / "ours_settings.txt", engine::PlayerPrefs::GetString("SavedData_Settings"));
    WriteFile(dir / "ours_analytics.txt", engine::PlayerPrefs::GetString("SavedData_Analytics"));

    const std::string printed =
        Peer({"read", (dir / "ours_settings.txt").string(), (dir / "ours_analytics.txt").string()});
    // The whole output is compared, so a missing, extra or reordered field fails too. Fields not
    // set above must arrive with their defaults, such as IsRightHanded=True.
    EXPECT_EQ(printed,
              "SettingsStore.SoundEnabled=False\n"
              "SettingsStore.MusicEnabled=True\n"
              "SettingsStore.ControlMethod=Tilt\n"
              "SettingsStore.IsRightHanded=True\n"
              "AnalyticsStore.TotalPlays=3\n"
              "AnalyticsStore.TotalPlayTime=12.5\n"
              "AnalyticsStore.TotalLaunches=0\n"
              "AnalyticsStore.TotalCompleted=0\n"
              "AnalyticsStore.TotalFailed=0\n"
              "AnalyticsStore.TotalSkipped=0\n"
              "AnalyticsStore.TotalRetries=-1\n"
              "AnalyticsStore.LastSelectedVehicleID=2\n"
              "AnalyticsStore.TotalLevelsUnlocked=2147483647\n"
              "AnalyticsStore.HasSeenIntroTutorial=False\n"
              "AnalyticsStore.HasSelectedControls=True\n");
}

TEST_F(MonoPeer, WritesTextsOurStoreReadsAndTheSameBytesAsOurs) {
    const fs::path out = dir / "theirs";
    fs::create_directories(out);
    Peer({"write", out.string()});

    // These values must match what the peer writes, so a change on one side needs the same change
    // on the other. 1234.75 has an exact binary form, so comparing the floats for equality is
    // sound.
    SettingsStore settings(true, false, ControlMethods::Tilt);
    settings.IsRightHanded = false;
    AnalyticsStore analytics;
    analytics.TotalPlays = 17;
    analytics.TotalPlayTime = 1234.75f;
    analytics.TotalLaunches = 9;
    analytics.TotalCompleted = 1;
    analytics.TotalFailed = 2;
    analytics.TotalSkipped = 3;
    analytics.TotalRetries = -5;
    analytics.LastSelectedVehicleID = 4;
    analytics.TotalLevelsUnlocked = 6;
    analytics.HasSeenIntroTutorial = true;

    // The peer's texts go under the same two keys that SaveData uses, so LoadData takes its normal
    // path.
    engine::PlayerPrefs::SetString("SavedData_Settings", ReadFile(out / "settings.txt"));
    engine::PlayerPrefs::SetString("SavedData_Analytics", ReadFile(out / "analytics.txt"));
    SaveDataManager manager;
    manager.LoadData();
    EXPECT_TRUE(manager.PlayerSettings == settings);
    EXPECT_TRUE(manager.PlayerAnalytics == analytics);

    // The same values give the same message and the same stored text on both sides.
    formats::GrowableBuffer ours;
    // The serialized bytes are compared before the encrypted text. If they match and the text does
    // not, the difference lies in the steps after serialization.
    ASSERT_TRUE(SaveRecordSerializer::Serialize(settings, ours));
    const std::string theirBytes = ReadFile(out / "settings.bin");
    EXPECT_EQ(std::string(ours.Written().begin(), ours.Written().end()), theirBytes);
    // This can only hold while EncryptData gives the same text for the same record each time; a
    // random element in it would break the comparison.
    EXPECT_EQ(manager.EncryptData(settings), ReadFile(out / "settings.txt"));
    EXPECT_EQ(manager.EncryptData(analytics), ReadFile(out / "analytics.txt"));
}

}  // namespace
