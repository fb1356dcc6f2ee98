// A store that can be read but not written: found on opening, said once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/core/debug.hpp"
#include "engine/platform/player_prefs.hpp"
#include "platform_test_support.hpp"

namespace engine {
namespace {

// Makes a file or folder unwritable, also for root (which ignores mode bits):
// the immutable attribute where the file system has it, else mode bits.
class ReadOnly {
public:
    explicit ReadOnly(std::string path) : path(std::move(path)) { ok = Set(true); }
    // Lifts the protection again, since the scratch folder could not be deleted otherwise. For
    // that, the guard must be declared after the TempDir, so that it is destroyed first.
    ~ReadOnly() { Set(false); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    bool Ok() const { return ok; }

private:
    bool Set(bool on) {
        // The execute bits stay on in both modes because a folder cannot be entered without them.
        if (geteuid() != 0) return chmod(path.c_str(), on ? 0555 : 0755) == 0;
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        // The current flags are read first so that only the immutable bit changes and the others
        // are kept.
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }

    std::string path;
    bool ok = false;
};

TEST(PlayerPrefsReadOnly, ReadOnlyFileOrFolderIsReportedOnceAtOpenAndItsValuesStillRead) {
    for (const bool wholeFolder : {false, true}) {
        SCOPED_TRACE(wholeFolder ? "read-only folder" : "read-only file");
        platform_test::TempDir dir;
        const std::string file = dir.File("prefs.db");
        ASSERT_TRUE(PlayerPrefs::Open(file));
        // The value has to be saved before the guard is in place, so that there is something to
        // read back from the protected store.
        PlayerPrefs::SetInt("DriveDistance", 12);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();

        ReadOnly guard(wholeFolder ? dir.Path() : file);
        if (!guard.Ok()) GTEST_SKIP() << "this file system cannot make a file unwritable";
        Debug::ClearCapture();
        // Opening still succeeds, because the stored values can be read. The single error tells
        // that changes will be lost.
        EXPECT_TRUE(PlayerPrefs::Open(file));
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), 1u);
        EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "settings will not be kept"));
        EXPECT_EQ(PlayerPrefs::GetInt("DriveDistance"), 12);

        PlayerPrefs::SetInt("DriveDistance", 13);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), 1u) << "said once, at opening";
        // The new value is kept in memory although saving failed, so the running program goes on
        // seeing it.
        EXPECT_EQ(PlayerPrefs::GetInt("DriveDistance"), 13);
        PlayerPrefs::Close();
    }
}

TEST(PlayerPrefsReadOnly, WritableStoreOpensWithoutAWord) {
    platform_test::TempDir dir;
    Debug::ClearCapture();
    ASSERT_TRUE(PlayerPrefs::Open(dir.File("prefs.db")));
    // Opened again without closing first, which covers both a newly created store and an existing
    // one. Warnings count here as well as errors.
    ASSERT_TRUE(PlayerPrefs::Open(dir.File("prefs.db")));  // again, on the file made the first time
    EXPECT_EQ(Debug::CaptureCount(LogType::Error) + Debug::CaptureCount(LogType::Warning), 0u);
    PlayerPrefs::Close();
}

}  // namespace
}  // namespace engine
