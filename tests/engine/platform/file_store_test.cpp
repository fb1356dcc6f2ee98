/*
 * Checks the file store, which reads and writes files by plain name inside the application's data
 * folder. The fixture points that folder at a fresh scratch directory for each test and clears the
 * captured log, so error counts start at zero. The tests then cover refused names, whole-file
 * replacement, failed reads and writes, and a reader running alongside a writer. Several also list
 * the folder to show that no stray files remain.
 */
#include "engine/platform/file_store.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"
#include "platform_test_support.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(DataDir());
        Application::SetPersistentDataPath(DataDir());
        Debug::ClearCapture();
    }
    // Runs before the dir member is destroyed, so the application has stopped using the folder by
    // the time it is deleted.
    void TearDown() override { Application::SetPersistentDataPath(""); }

    std::string DataDir() const { return dir.File("data"); }

    // Lists everything in the folder, temporary files included. The order is unspecified, so
    // callers compare a count or a single name.
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(DataDir()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    platform_test::TempDir dir;
};

TEST_F(FileStoreTest, NamesThatCouldLeaveTheFolderAreRefused) {
    platform_test::WriteFile(dir.File("outside"), "secret");
    // Any name starting with two dots is refused, even a harmless one like ..outside. The entry
    // with an explicit length of 14 keeps its embedded null: code that stopped there would see
    // only IAS_1a and accept it.
    const std::string names[] = {
        "",
        ".",
        "..",
        "../outside",
        "..outside",
        "../data/x",
        "sub/x",
        "/etc/passwd",
        "..\\outside",
        "a\\b",
        std::string("IAS_1a\0../../x", 14),
        "a/",
        "/",
    };
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    for (const std::string& name : names) {
        SCOPED_TRACE(testing::Message() << "name '" << name << "'");
        Debug::ClearCapture();
        EXPECT_FALSE(FileStore::IsValidName(name));
        EXPECT_EQ(FileStore::FullPath(name), "");
        EXPECT_FALSE(FileStore::ReadAllBytes(name).has_value());
        EXPECT_FALSE(FileStore::ReadAllText(name).has_value());
        EXPECT_FALSE(FileStore::WriteAllBytes(name, bytes));
        EXPECT_FALSE(FileStore::WriteAllText(name, "x"));
        EXPECT_FALSE(FileStore::Exists(name));
        EXPECT_FALSE(FileStore::Delete(name));
        // One error for each of the seven calls after IsValidName, which itself only answers and
        // logs nothing.
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), 7u);
    }
    EXPECT_EQ(platform_test::ReadFile(dir.File("outside")), "secret");
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(FileStoreTest, WritesReadBackAndReplaceWholeFiles) {
    // Zero bytes in the middle and at the end show that the content is not treated as a C string.
    const std::vector<std::uint8_t> image = {0x89, 'P', 'N', 'G', 0, 0xff, 0};
    ASSERT_TRUE(FileStore::WriteAllBytes("IAS_1a.png", image));
    EXPECT_EQ(FileStore::ReadAllBytes("IAS_1a.png"), image);
    EXPECT_EQ(FileStore::FullPath("IAS_1a.png"), DataDir() + "/IAS_1a.png");

    ASSERT_TRUE(FileStore::WriteAllText("notes.txt", "a longer first text"));
    // The second text is shorter, so any remains of the first would show up after it.
    ASSERT_TRUE(FileStore::WriteAllText("notes.txt", "short"));
    EXPECT_EQ(FileStore::ReadAllText("notes.txt"), "short");
    ASSERT_TRUE(FileStore::WriteAllText("empty", ""));
    EXPECT_EQ(FileStore::ReadAllText("empty"), "");
    EXPECT_FALSE(FileStore::IsValidName("...x"));
    EXPECT_TRUE(FileStore::IsValidName(".hidden"));

    EXPECT_TRUE(FileStore::Exists("notes.txt"));
    EXPECT_TRUE(FileStore::Delete("notes.txt"));
    EXPECT_FALSE(FileStore::Exists("notes.txt"));
    // Deleting a file that is already gone counts as success and logs nothing.
    EXPECT_TRUE(FileStore::Delete("notes.txt"));
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
    // No temporary files are left behind.
    EXPECT_EQ(DataFiles().size(), 2u);
}

TEST_F(FileStoreTest, ReadingAMissingFileReportsWhy) {
    std::string error;
    EXPECT_FALSE(FileStore::ReadAllBytes("IAS_2a.png", &error).has_value());
    EXPECT_NE(error.find("No such file"), std::string::npos);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "IAS_2a.png"));
    EXPECT_FALSE(FileStore::Exists("IAS_2a.png"));
}

TEST_F(FileStoreTest, FailedWriteKeepsTheOldStateAndNoTemporaryFile) {
    // A folder already holds the name, so the written file cannot take its place and the write
    // fails at that point.
    fs::create_directory(DataDir() + "/taken");
    std::string error;
    EXPECT_FALSE(FileStore::WriteAllText("taken", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(DataDir() + "/taken"));
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"taken"});
}

TEST_F(FileStoreTest, ReaderNeverSeesAPartlyWrittenFile) {
    const std::string first(256 * 1024, 'a');
    // The two contents differ in both letter and length, so a cut-off or mixed read matches
    // neither. A moment without the file would count as torn too, because it reads as empty.
    const std::string second(128 * 1024, 'b');
    ASSERT_TRUE(FileStore::WriteAllText("cache.bin", first));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            std::string seen = platform_test::ReadFile(FileStore::FullPath("cache.bin"));
            if (seen != first && seen != second) ++torn;
        }
    });
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(FileStore::WriteAllText("cache.bin", i % 2 ? first : second));
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace engine
