// The in-house advert files over real HTTPS from the local advert server:
// download and merge, the stored copy and its save rules, the start from
// the cache, and what a broken or hostile server gets.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "../platform/platform_fixture.hpp"
#include "advert_server.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/texture2d.hpp"
#include "game/ads/ias_manager.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

// One slot entry as JSON text. The arguments go in unescaped, which lets a test pass path-like ids
// but means that a quote would break the JSON. "{base}" is left for the server to fill in, and the
// "&hl=en" after the package has to be cut off by the merge.
std::string Entry(const std::string& slotid, long long time, const std::string& package,
                  const std::string& image) {
    return R"({"slotid":")" + slotid + R"(","updatetime":)" + std::to_string(time) +
           R"(,"active":true,"adurl":"https://play.google.com/store/apps/details?id=)" + package +
           R"(&hl=en","imgurl":"{base}/uploads/adverts/)" + image + R"("})";
}

// Joins the entries with commas, putting none before the first. The result still holds "{base}",
// so it is meant for Serve().
std::string File(const std::vector<std::string>& entries) {
    std::string joined;
    for (const auto& e : entries) joined += (joined.empty() ? "" : ",") + e;
    return R"({"slots":[)" + joined + R"(],"containers":[]})";
}

// Each test starts from the advert file served in SetUp, adjusts settings, preferences or that
// file, then calls StartManager() and runs frames until the log or the advert data shows the
// expected result.
class IasDownloadTest : public PlatformFixture {
protected:
    // One server process serves a whole suite. The hostile suite inherits these functions and so
    // starts a server of its own, in the same static pointer, after this suite's has been stopped
    // or before it is started.
    static void SetUpTestSuite() { server = std::make_unique<AdvertServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        PlatformFixture::SetUp();
        ASSERT_TRUE(server->Ready()) << "the advert server did not start";
        // The settings are in place before any manager is created, so the first request already
        // goes to the local server and is checked against its certificate.
        Settings::Set("ias.server", server->base);
        Settings::Set("ias.caFile", server->CaFile());
        Settings::Set("app.identifier", "com.example.drive");
        // Two com.zelkin packages and one com.fennickgames package, which give the installed
        // counts 2 and 1 in the test without network.
        Settings::Set("companion.installed_packages", "com.zelkin.one,com.fennickgames.two,com.zelkin.three");
        AddManagers();
        Settle();
        // Two adverts for slot 1 and one for slot 2, all with update time 100.
        server->Serve("/ad/1.json", File({Entry("1a", 100, "com.zelkin.bikes", "bikes.png"),
                                          Entry("1b", 100, "com.zelkin.trucks", "trucks.png"),
                                          Entry("2a", 100, "com.fennickgames.park", "park.png")}));
    }
    // The captured log is printed only for a failed test. The served file is removed because the
    // server outlives the test.
    void TearDown() override {
        if (HasFailure())
            for (const auto& entry : Debug::Captured()) std::cerr << "log: " << entry.message << "\n";
        server->Forget("/ad/1.json");
        PlatformFixture::TearDown();
    }

    // Preferences and settings that the manager reads at its start must be set before this call.
    // No frame has run when it returns, so a test can still change public fields such as jsonUrls.
    IAS_Manager* StartManager() {
        ias = scene->CreateGameObject("IAS")->AddComponent<IAS_Manager>();
        ias->advancedLogging = true;
        scene->Awaken();
        return ias;
    }
    // Removes the manager but not the stored preferences or cached files, so a following
    // StartManager() acts as the next start of the game.
    void StopManager() {
        Object::DestroyImmediate(ias->gameObject());
        ias = nullptr;
    }
    // Frames, letting the request threads answer, until `done` or 20 seconds of
    // wall time: a loaded machine can hold the local server's answers back.
    template <typename Done>
    bool RunUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            RunFrames(1);
            // Frames advance game time, but the request threads and the server need wall time,
            // which this gives them.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A last look, as the condition may have come true in the frame that ran past the
        // deadline.
        return done();
    }
    bool Logged(LogType type, const std::string& text) { return Debug::CaptureContains(type, text); }
    // Reads the captured log, so it stays true after the first download. A test that waits for a
    // second one has to call Debug::ClearCapture() in between.
    bool DownloadDone() { return Logged(LogType::Log, "IAS Done"); }
    // Takes positions in the lists, not slot numbers: Ad(1, 0) is advert "2a". at() throws on a
    // missing entry instead of reading past the end.
    IAS_Manager::AdData& Ad(std::size_t slot, std::size_t ad) {
        return ias->advertData.at(0).slotInts.at(slot).advert.at(ad);
    }
    static std::size_t UserProperties() { return JournalCalls("analytics", "user_property").size(); }

    static inline std::unique_ptr<AdvertServer> server;
    IAS_Manager* ias = nullptr;
};

// Checks the merged records first, then waits for the images, which are loaded after the "IAS
// Done" line.
TEST_F(IasDownloadTest, DownloadMergesTheFileAndLoadsAndCachesTheShownImages) {
    StartManager();
    ASSERT_TRUE(RunUntil([&] { return DownloadDone(); }));
    ASSERT_EQ(ias->advertData.size(), 1u);
    ASSERT_EQ(ias->advertData[0].slotInts.size(), 2u);
    const IAS_Manager::AdData& a = Ad(0, 0);
    EXPECT_EQ(a.slotChar, u'a');
    EXPECT_EQ(a.fileName, "1a.png");
    EXPECT_EQ(a.packageName, "com.zelkin.bikes");
    EXPECT_TRUE(a.isActive);
    EXPECT_EQ(a.newUpdateTime, 100);
    // Read with no further frame since the download was seen, so the countdown to the save still
    // has its starting value.
    EXPECT_EQ(ias->framesUntilIASSave, 200);
    // A new slot starts at a random rotation position within its adverts.
    EXPECT_GE(ias->advertData[0].slotInts[0].lastSlotId, 0);
    EXPECT_LE(ias->advertData[0].slotInts[0].lastSlotId, 1);

    // These calls take the slot numbers from the ids, 1 and 2, unlike Ad(), which takes list
    // positions.
    ASSERT_TRUE(RunUntil([] { return IAS_Manager::IsAdReady(0, 1, 0) && IAS_Manager::IsAdReady(0, 2, 0); }));
    EXPECT_EQ(IAS_Manager::GetAdTexture(0, 1, 0)->width(), 96);
    const std::string shown = IAS_Manager::GetAdPackageName(0, 1, 0);
    // Either advert of slot 1 may be shown, because its rotation starts at a random position.
    EXPECT_TRUE(shown == "com.zelkin.bikes" || shown == "com.zelkin.trucks") << shown;
    // The cache name is "IAS_" followed by the advert's fileName.
    EXPECT_TRUE(FileStore::Exists("IAS_2a.png"));
    EXPECT_FALSE(Logged(LogType::Error, "IAS"));
}

TEST_F(IasDownloadTest, FirstStartWithoutNetworkSetsTheInstalledCountsOnceAndShowsNothing) {
    Settings::Set("ias.server", "https://127.0.0.1:1");
    StartManager();
    ASSERT_TRUE(RunUntil([&] { return Logged(LogType::Error, "JSON download error! "); }));
    EXPECT_TRUE(ias->advertData.empty());
    // Grouped by publisher prefix and not in the order of the setting, where com.fennickgames.two
    // comes second.
    EXPECT_EQ(ias->installedApps,
              (std::vector<std::string>{"com.zelkin.one", "com.zelkin.three", "com.fennickgames.two"}));
    const auto properties = JournalCalls("analytics", "user_property");
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0]["name"], "zelkin_games_installed");
    EXPECT_EQ(properties[0]["value"], "2");
    EXPECT_EQ(properties[1]["name"], "fennick_games_installed");
    EXPECT_EQ(properties[1]["value"], "1");
    EXPECT_EQ(PlayerPrefs::GetInt("IASTotalGamesLogged"), 1);

    StopManager();
    StartManager();
    RunFrames(3);
    // Still the two from the first start: the stored IASTotalGamesLogged keeps the second start
    // from sending them again.
    EXPECT_EQ(UserProperties(), 2u);
}

TEST_F(IasDownloadTest, StoredCopyComesBackOnTheNextStartWithImagesFromTheCache) {
    StartManager();
    ASSERT_TRUE(RunUntil([&] { return DownloadDone() && IAS_Manager::IsAdReady(0, 2, 0); }));
    // Quit right after a change: saved at once, and a second pause does not save again.
    scene->BroadcastApplicationQuit();
    const std::string stored = PlayerPrefs::GetString("IASAdvertData");
    ASSERT_FALSE(stored.empty());
    // -1 means that no save is pending.
    EXPECT_EQ(ias->framesUntilIASSave, -1);
    // Changes the data without a save, so that comparing the stored text shows whether the next
    // pause wrote anything.
    Ad(0, 0).isActive = false;
    scene->BroadcastApplicationPause(true);
    EXPECT_EQ(PlayerPrefs::GetString("IASAdvertData"), stored);
    // Coming back from the pause allows saving again, so the next pause writes the changed record.
    scene->BroadcastApplicationPause(false);
    scene->BroadcastApplicationPause(true);
    EXPECT_NE(PlayerPrefs::GetString("IASAdvertData"), stored);
    // Put back and saved by force, as the start below has to find this advert active.
    Ad(0, 0).isActive = true;
    ias->SaveIASData(true);

    // Same adverts, image state reset.
    const auto decoded = IAS_Manager::DecodeIASData(PlayerPrefs::GetString("IASAdvertData"));
    ASSERT_TRUE(decoded);
    const IAS_Manager::AdData& live = Ad(1, 0);
    const IAS_Manager::AdData& back = decoded->at(0).slotInts.at(1).advert.at(0);
    EXPECT_EQ(back.packageName, live.packageName);
    EXPECT_EQ(back.imgUrl, live.imgUrl);
    EXPECT_EQ(back.newUpdateTime, live.newUpdateTime);
    // The image file outlives the run, so its flag is kept. The texture does not, so the ready
    // flag, the texture id and lastUpdated go back to their starting values, and the next start
    // loads the image again.
    EXPECT_TRUE(back.isTextureFileCached);
    EXPECT_FALSE(back.isTextureReady);
    EXPECT_EQ(back.adTextureId, -1);
    EXPECT_EQ(back.lastUpdated, 0);

    // Next start without network: the cached adverts show, their images from the files.
    StopManager();
    Settings::Set("ias.server", "https://127.0.0.1:1");
    StartManager();
    ASSERT_TRUE(RunUntil([] { return IAS_Manager::IsAdReady(0, 2, 0); }));
    // "(NOT CACHED)" does not contain "(CACHED)", so this matches only a load from a file.
    EXPECT_TRUE(Logged(LogType::Log, "(CACHED)"));
    EXPECT_FALSE(Logged(LogType::Error, "IAS image download error"));
}

TEST_F(IasDownloadTest, UnchangedUpdateTimeKeepsTheImageAndAChangedOneLoadsItAgain) {
    StartManager();
    ASSERT_TRUE(RunUntil([&] { return DownloadDone() && IAS_Manager::IsAdReady(0, 2, 0); }));
    const int textureId = Ad(1, 0).adTextureId;
    // An id of -1 means no texture, and comparing two of those later would prove nothing.
    ASSERT_GE(textureId, 0);
    // Drops the first "IAS Done", which would otherwise end the wait for the second download at
    // once.
    Debug::ClearCapture();

    // Slot 2 unchanged; slot 1's second advert newer, its image now at an http address.
    std::string changed = File({Entry("1a", 100, "com.zelkin.bikes", "bikes.png"),
                                Entry("1b", 200, "com.zelkin.trucks", "trucks2.png"),
                                Entry("2a", 100, "com.fennickgames.park", "park.png")});
    changed.replace(changed.find("{base}/uploads/adverts/trucks2"), 6, "http://" + server->base.substr(8));
    server->Serve("/ad/1.json", changed);
    ias->StartCoroutine(ias->DownloadIASData(true));
    ASSERT_TRUE(RunUntil([&] { return DownloadDone(); }));
    EXPECT_EQ(Ad(1, 0).adTextureId, textureId);
    EXPECT_TRUE(Ad(1, 0).isTextureReady);
    EXPECT_EQ(Ad(0, 1).newUpdateTime, 200);
    // rfind with position 0 looks only at the start of the text, so this says that the http
    // address was stored as https.
    EXPECT_EQ(Ad(0, 1).imgUrl.rfind("https://", 0), 0u) << Ad(0, 1).imgUrl;
    // The changed file is refreshed: the newer advert's image is fetched (over https) again.
    ASSERT_TRUE(RunUntil([&] { return Ad(0, 1).isTextureReady && Ad(0, 1).lastUpdated == 200; }));
    EXPECT_TRUE(Logged(LogType::Log, "com.zelkin.trucks 1 (NOT CACHED)"));
}

// The two texts fail at different steps, Base64 and object graph, and each has its own report. In
// both cases the download must still go through.
TEST_F(IasDownloadTest, UndecodableStoredCopyIsReportedDiscardedAndDownloadedAfresh) {
    PlayerPrefs::SetString("IASAdvertData", "not*base64");
    StartManager();
    ASSERT_TRUE(RunUntil([&] { return DownloadDone(); }));
    EXPECT_TRUE(Logged(LogType::Error, "IAS data corrupt - "));
    EXPECT_EQ(ias->advertData.at(0).slotInts.size(), 2u);

    StopManager();
    // Without this the first start's "IAS Done" would satisfy the second wait.
    Debug::ClearCapture();
    PlayerPrefs::SetString("IASAdvertData", "AAECAwQFBgc=");  // Base64, but no object graph
    StartManager();
    ASSERT_TRUE(RunUntil([&] { return DownloadDone(); }));
    EXPECT_TRUE(Logged(LogType::Error, "IAS decode fail - "));
}

// Each answer ends the download with its report; nothing of it is applied.
struct HostileCase {
    // Also used as the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* path;  // served at /ad/1.json unless it starts with "/hostile"
    std::string body;
    // Part of the error line that must be logged.
    const char* report;
};

class IasHostileServerTest : public IasDownloadTest, public ::testing::WithParamInterface<HostileCase> {};

// Waits for the expected report, runs a few more frames in case something is applied late, and
// then checks that there are no adverts and no "IAS Done".
TEST_P(IasHostileServerTest, IsReportedAndChangesNothing) {
    const HostileCase& c = GetParam();
    if (std::string(c.path) == "/ad/1.json") server->Serve(c.path, c.body);
    // Marks the installed counts as already sent, so that step is skipped here.
    PlayerPrefs::SetInt("IASTotalGamesLogged", 1);
    // The server's certificate is its own, so without this file the connection must fail, although
    // the body is valid JSON.
    if (std::string(c.name) == "wrong_certificate") Settings::Set("ias.caFile", "");
    StartManager();
    // Replaced before the first frame runs, so the manager asks for this address instead of its
    // usual one.
    if (std::string(c.path) != "/ad/1.json") ias->jsonUrls = {server->base + c.path};
    EXPECT_TRUE(RunUntil([&] { return Logged(LogType::Error, c.report); }));
    RunFrames(3);
    EXPECT_TRUE(ias->advertData.empty());
    EXPECT_FALSE(DownloadDone());
    const auto reports = JournalCalls("crashlytics", "log");
    ASSERT_FALSE(reports.empty());
}

// Balanced brackets, so the syntax is valid and only the depth can be refused. Its 200000 bytes
// stay under the limit of 1048576, so the size check does not stop it first.
const std::string deep = std::string(100000, '[') + std::string(100000, ']');

// Two of the id cases put a good entry "1a" before the broken one, which shows that a file is
// refused as a whole and not applied up to the bad entry.
INSTANTIATE_TEST_SUITE_P(
    Answers, IasHostileServerTest,
    ::testing::Values(
        HostileCase{"wrong_certificate", "/ad/1.json", "{}", "JSON download error! "},
        HostileCase{"redirect_loop", "/hostile/redirect-loop", "", "JSON download error! "},
        HostileCase{"endless_body", "/hostile/endless", "", "is larger than 1048576 bytes"},
        HostileCase{"body_over_limit", "/hostile/big.json", "", "is larger than 1048576 bytes"},
        HostileCase{"missing_file", "/hostile/none.json", "", "JSON download error! HTTP 404"},
        HostileCase{"server_error", "/ad/1.json", "<p>There was an error</p>", "Serverside system error!"},
        HostileCase{"empty", "/ad/1.json", "", "Empty JSON!"},
        HostileCase{"invalid_json", "/ad/1.json", "{\"slots\": [", "JSON data invalid!"},
        HostileCase{"deep_nesting", "/ad/1.json", deep, "JSON data invalid!nested deeper"},
        HostileCase{"null", "/ad/1.json", "null", "Temp advert data was null!"},
        HostileCase{"no_slots", "/ad/1.json", "{\"slots\":[],\"containers\":[]}",
                    "Temp advert data has no slots!"},
        HostileCase{"id_without_letter", "/ad/1.json",
                    File({Entry("1a", 1, "com.zelkin.a", "a.png"), Entry("2", 1, "com.zelkin.b", "b.png")}),
                    "Failed to parse slot char from '2'"},
        HostileCase{"id_with_two_letters", "/ad/1.json",
                    File({Entry("1a", 1, "com.zelkin.a", "a.png"), Entry("1ab", 1, "com.zelkin.b", "b.png")}),
                    "Failed to parse slot char from '1ab'"},
        HostileCase{"id_without_number", "/ad/1.json", File({Entry("a", 1, "com.zelkin.a", "a.png")}),
                    "Failed to parse slot int from 'a'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sends ids and image addresses that contain path parts, entries with wrong types and an image
// with huge dimensions, then looks at which files were really written.
TEST_F(IasDownloadTest, PathLikeIdsAndAddressesNameOnlyCacheFilesInTheDataFolder) {
    server->Serve("/ad/1.json",
                  File({Entry("../../1a", 1, "com.zelkin.a", "a.p%2F..%2F..%2Fevil.png"),
                        Entry("1b", 1, "com.zelkin.b", "b.png"),
                        R"({"slotid":"1c","updatetime":"soon","active":"yes","adurl":7,"imgurl":null})",
                        R"({"slotid":["2a"]})", Entry("2a", 1, "com.zelkin.huge", "huge.png")}));
    StartManager();
    ias->maxOffsetAds = {{1, 2}, {2, 0}};
    ASSERT_TRUE(RunUntil([&] { return DownloadDone(); }));
    // Only the 1 and the a of "../../1a" are used, and the extension ".p%" is dropped as unsafe,
    // so the name is "1a" with nothing after it.
    EXPECT_EQ(Ad(0, 0).fileName, "1a");
    EXPECT_EQ(Ad(0, 1).fileName, "1b.png");
    // Fields of the wrong type are absent: the entry stays an inactive advert.
    ASSERT_EQ(ias->advertData[0].slotInts[0].advert.size(), 3u);
    EXPECT_FALSE(Ad(0, 2).isActive);
    // Comes from the entry whose slotid is a list: it counts as absent, and the entry is skipped
    // without stopping the merge.
    EXPECT_TRUE(Logged(LogType::Log, "Missing slot parameter! "));
    // An image claiming huge dimensions is reported like a failed download.
    ASSERT_TRUE(RunUntil([&] { return Logged(LogType::Error, "IAS image download error - "); }));
    ASSERT_TRUE(RunUntil([&] { return FileStore::Exists("IAS_1a") && FileStore::Exists("IAS_1b.png"); }));
    // Walks the whole data folder: a file whose name starts with "IAS_" must lie directly in it,
    // and other files may be anywhere.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data->path)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("IAS_", 0) != 0 || entry.path().parent_path() == data->path) << entry.path();
    }
    EXPECT_FALSE(FileStore::Exists("IAS_2a"));
}

}  // namespace
