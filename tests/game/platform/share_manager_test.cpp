// The share prompt: the request waits a frame, the intent it builds, the
// icon attachment and the failures that fall back or stop.
#include <filesystem>
#include <fstream>

#include "engine/platform/file_store.hpp"
#include "game/platform/share_manager.hpp"
#include "platform_fixture.hpp"
#include "sdk/share/desktop_share_handler.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

// The bytes are compared with the cache file's content, so they need not form a complete image.
const std::vector<std::uint8_t> kIcon = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3};

// Gives each test an icon and an empty list of started shares. Both are static, so the teardown
// empties them again before the base fixture takes the scene down.
class ShareManagerTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Has to follow the base SetUp, which clears all settings and would drop this value.
        Settings::Set(sdk::DesktopShareHandler::OpenComposerSetting, "false");
        sdk::DesktopShareHandler::Clear();
        sdk::AppResources::SetIcon(kIcon);
    }
    void TearDown() override {
        sdk::AppResources::SetIcon({});
        sdk::DesktopShareHandler::Clear();
        PlatformFixture::TearDown();
    }
    // Awakens the manager and runs one frame, so its start-up work is finished before a test asks
    // for a share. A test that needs a missing icon or a disabled package manager must arrange
    // that before calling this.
    ShareManager* AddShareManager() {
        auto* manager = scene->CreateGameObject("Share")->AddComponent<ShareManager>();
        scene->Awaken();
        RunFrames(1);  // Start
        return manager;
    }
};

TEST_F(ShareManagerTest, OnlyTheLastRequestOfAFrameIsSharedOnTheNextFrame) {
    ShareManager* share = AddShareManager();
    EXPECT_EQ(ShareManager::instance, share);
    share->SharePrompt("first text", "first subject", false, false);
    share->SharePrompt("second text", "second subject", false, false);
    // SharePrompt just records the request; no intent is started inside the call.
    EXPECT_TRUE(sdk::DesktopShareHandler::Started().empty());
    // The pending request goes out within these frames. The three extra ones would expose a
    // replaced request still being sent or the same request being sent twice, as the count must
    // stay at one.
    RunFrames(1);
    RunFrames(3);
    const auto started = sdk::DesktopShareHandler::Started();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Action, sdk::ShareIntent::ACTION_SEND);
    EXPECT_EQ(started[0].Type, "text/plain");
    EXPECT_EQ(started[0].Text, "second text");
    EXPECT_EQ(started[0].Subject, "second subject");
    // The read grant is set even though this share has no attachment.
    EXPECT_EQ(started[0].Flags, sdk::ShareIntent::FLAG_GRANT_READ_URI_PERMISSION);
    // The third argument of SharePrompt was false, so no chooser title is set; the icon test
    // passes true and gets "Share Via". The fourth argument asks for the icon.
    EXPECT_TRUE(started[0].ChooserTitle.empty());
    EXPECT_TRUE(started[0].StreamUri.empty());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "Share intent: action=android.intent.action.SEND"));
}

TEST_F(ShareManagerTest, TheIconIsCachedAndAttachedThroughTheFileProvider) {
    ShareManager* share = AddShareManager();
    share->SharePrompt("Title of the share message!", "This is the subject of the share message!", true,
                       true);
    RunFrames(4);
    const auto started = sdk::DesktopShareHandler::Started();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Type, "image/png");
    EXPECT_EQ(started[0].ChooserTitle, "Share Via");
    // The receiver gets a content address made by the file provider, while StreamPath keeps the
    // real path of the same cached file for the desktop composer.
    EXPECT_EQ(started[0].StreamUri, "content://com.zelkin.drivegame.fileprovider/share_icon_cache.png");
    EXPECT_EQ(started[0].StreamPath, ShareManager::IconCachePath());
    // Reads the cache back by its name in the data folder, showing that the icon was written byte
    // for byte.
    EXPECT_EQ(FileStore::ReadAllBytes(ShareManager::IconCacheName), kIcon);
    // The composer takes the share text as the body, the subject as the subject and StreamPath,
    // not StreamUri, as the attachment.
    const auto args = sdk::DesktopShareHandler::MailComposerArguments(started[0]);
    const std::vector<std::string> expected = {"--utf8",
                                               "--subject",
                                               "This is the subject of the share message!",
                                               "--body",
                                               "Title of the share message!",
                                               "--attach",
                                               ShareManager::IconCachePath()};
    EXPECT_EQ(args, expected);
}

TEST_F(ShareManagerTest, AnIconThatCannotBeWrittenSharesPlainText) {
    // A folder in the cache file's place makes the write fail.
    std::filesystem::create_directories(ShareManager::IconCachePath() + "/blocked");
    // The blocking folder exists before the manager starts, so no usable copy of the icon can have
    // been cached earlier.
    ShareManager* share = AddShareManager();
    share->SharePrompt("text", "subject", false, true);
    RunFrames(4);
    const auto started = sdk::DesktopShareHandler::Started();
    ASSERT_EQ(started.size(), 1u);
    // The failed write drops the attachment and the image type together, and the text still goes
    // out.
    EXPECT_EQ(started[0].Type, "text/plain");
    EXPECT_TRUE(started[0].StreamUri.empty());
}

TEST_F(ShareManagerTest, AMissingIconLogsAndSharesTheTextAlone) {
    // Takes away the icon from SetUp before the manager starts.
    sdk::AppResources::SetIcon({});
    ShareManager* share = AddShareManager();
    share->SharePrompt("text", "subject", false, true);
    RunFrames(2);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "Failed to get app icon! "));
    ASSERT_EQ(sdk::DesktopShareHandler::Started().size(), 1u);
    EXPECT_EQ(sdk::DesktopShareHandler::Started()[0].Type, "text/plain");
}

TEST_F(ShareManagerTest, AStartUpFailureRefusesEveryLaterShare) {
    // Set before the manager is added, because start-up is where the lookup has to fail.
    Settings::Set(sdk::PackageManager::EnabledSetting, "false");
    ShareManager* share = AddShareManager();
    EXPECT_FALSE(share->androidObjectsReady);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "Failed to get app icon! "));
    share->SharePrompt("a", "b", true, true);
    RunFrames(2);
    share->SharePrompt("c", "d", false, false);
    RunFrames(2);
    // One error comes from start-up and one from each of the two refused shares. The first share
    // asks for the icon yet adds no icon error of its own, so the readiness check stops it before
    // any icon work.
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 3u);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error,
                                       "Android native objects were not ready! Share action failed!"));
    EXPECT_TRUE(sdk::DesktopShareHandler::Started().empty());
}

TEST_F(ShareManagerTest, TheFileProviderRefusesFilesOutsideTheDataFolder) {
    ShareManager* share = AddShareManager();
    // Calls the Android step directly, since SharePrompt takes a flag for the icon and no path.
    // The refusal ends in a logged error and stops the whole share, unlike a failed icon write,
    // which falls back to plain text.
    share->DoSharePromptAndroid("text", "subject", false, "/etc/passwd");
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "Failed to share! "));
    EXPECT_TRUE(sdk::DesktopShareHandler::Started().empty());
}

}  // namespace
