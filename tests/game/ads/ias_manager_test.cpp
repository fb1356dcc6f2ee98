// The in-house adverts' rotation and image step: which advert shows at each
// offset, the refresh moving it on, blacklisted and missing slots, and the
// pictures from the file cache (a missing file is reported and fetched
// again).
#include <chrono>
#include <thread>

#include "../platform/platform_fixture.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/texture2d.hpp"
#include "game/ads/ias_manager.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;
using Ad = IAS_Manager::AdData;

class IasManagerTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        Settings::Set("ias.server", "");  // no server: no adverts come in, no request thread
        ias = scene->CreateGameObject("IAS")->AddComponent<IAS_Manager>();
        scene->Awaken();
    }
    static Ad Advert(char letter, const std::string& package) {
        Ad ad;
        ad.slotChar = static_cast<char16_t>(letter);
        ad.fileName = std::string("1") + letter + ".png";
        ad.isActive = true;
        ad.packageName = package;
        ad.newUpdateTime = 5;
        return ad;
    }
    // Slot 1 with adverts a ... for the given packages.
    void SlotOne(const std::vector<std::string>& packages) {
        IAS_Manager::AdSlotData slot;
        slot.slotInt = 1;
        for (std::size_t i = 0; i < packages.size(); ++i)
            slot.advert.push_back(Advert(static_cast<char>('a' + i), packages[i]));
        ias->advertData = {IAS_Manager::AdJsonFileData{{slot}}};
    }
    Ad& AdAt(std::size_t i) { return ias->advertData[0].slotInts[0].advert[i]; }
    std::string Shown(int offsets) {
        std::string s;
        for (int o = 0; o < offsets; ++o) s += static_cast<char>(ias->GetSlotChar(0, 1, o, nullptr));
        return s;
    }

    IAS_Manager* ias = nullptr;
};

TEST_F(IasManagerTest, OffsetsShowDifferentGamesAndARefreshMovesTheRotationOn) {
    SlotOne({"com.a", "com.b", "com.c", "com.d"});
    ias->maxOffsetAds = {{1, -1}};  // no images for this test
    EXPECT_EQ(Shown(3), "bcd");
    IAS_Manager::RefreshBanners(0, 1, false, nullptr);
    EXPECT_EQ(ias->advertData[0].slotInts[0].lastSlotId, 1);
    EXPECT_EQ(Shown(3), "cda");
}

TEST_F(IasManagerTest, SelfInactiveAndRepeatedGamesAreSkippedAndInstalledOnesComeLast) {
    SlotOne({"com.a", "com.b", "com.b", "com.d"});
    AdAt(0).isSelf = true;
    AdAt(3).isInstalled = true;
    // b once (its second advert is passed over), then nothing else is left
    // but the installed game, which shows once every advert was passed.
    EXPECT_EQ(ias->GetSlotChar(0, 1, 0, nullptr), u'b');
    EXPECT_EQ(ias->GetUniqueUsableAdCount(0, 1), 2);
}

TEST_F(IasManagerTest, BlacklistedAndMissingSlotsAreNotRotated) {
    SlotOne({"com.a", "com.b"});
    ias->blacklistedSlots = {1};
    IAS_Manager::RefreshBanners(0, 1, true, nullptr);
    EXPECT_EQ(ias->advertData[0].slotInts[0].lastSlotId, 0);
    int forced = 0;
    auto id = IAS_Manager::OnForceChangeWanted.Subscribe([&] { ++forced; });
    IAS_Manager::RefreshBanners(0, 7, true, nullptr);
    IAS_Manager::RefreshBanners(3, 1, true, nullptr);
    EXPECT_EQ(forced, 0);
    IAS_Manager::OnForceChangeWanted.Unsubscribe(id);
}

TEST_F(IasManagerTest, CachedImagesLoadAndAMissingFileIsReportedAndFetchedAgain) {
    SlotOne({"com.a", "com.b"});
    Texture2D picture(4, 2);
    const std::vector<std::uint8_t> png = picture.EncodeToPNG();
    ASSERT_TRUE(FileStore::WriteAllBytes("IAS_1b.png", png));
    AdAt(1).isTextureFileCached = true;
    AdAt(0).isTextureFileCached = true;                            // its file is gone
    AdAt(0).imgUrl = "http://127.0.0.1:9/uploads/adverts/1a.png";  // nothing answers there
    ias->maxOffsetAds = {{1, 1}};
    int images = 0;
    auto id = IAS_Manager::OnIASImageDownloaded.Subscribe([&] { ++images; });
    ias->StartCoroutine(ias->DownloadAdTexture(0, 1));
    for (int i = 0; i < 200 && !AdAt(1).isTextureReady; ++i) RunFrames(1);
    ASSERT_TRUE(AdAt(1).isTextureReady);
    ASSERT_EQ(ias->advertTextures.size(), 1u);
    EXPECT_EQ(ias->advertTextures[0]->width(), 4);
    EXPECT_EQ(AdAt(1).adTextureId, 0);
    EXPECT_FALSE(AdAt(1).isDownloading);
    for (int i = 0; i < 600 && !Debug::CaptureContains(LogType::Error, "IAS image download error"); ++i) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "IAS saved cached image missing!"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "IAS image download error"));
    EXPECT_FALSE(AdAt(0).isTextureFileCached);
    EXPECT_FALSE(AdAt(0).isTextureReady);
    EXPECT_GE(images, 1);
    EXPECT_GT(ias->framesUntilIASSave, 0);  // a save is pending
    IAS_Manager::OnIASImageDownloaded.Unsubscribe(id);
}

}  // namespace
