// A texture widget showing one in-house advert: filled once the image is
// ready, one impression per showing with the main or back-screen label,
// and a tap opening the store link only when something is on show.
#include <memory>

#include "../platform/platform_fixture.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/texture2d.hpp"
#include "engine/ui/ui_texture.hpp"
#include "game/ads/ias_handler.hpp"
#include "game/ads/ias_manager.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

// The adverts get their pictures separately from their data, so a test can look at a handler both
// before and after an image exists. The fixture stands in for the browser by collecting each
// opened URL in a list.
class IasHandlerTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        Settings::Set("ias.server", "");  // no server, no request thread
        // The impression labels are built on this identifier, for example com.example.drive(main).
        Settings::Set("app.identifier", "com.example.drive");
        Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
        AddManagers();
        Settle();
        ias = scene->CreateGameObject("IAS")->AddComponent<IAS_Manager>();
        scene->Awaken();
        IAS_Manager::AdSlotData slot;
        slot.slotInt = 1;
        // Three different packages leave room for two offsets to show different games and for a
        // forced change to find another one.
        for (char letter : {'a', 'b', 'c'}) {
            IAS_Manager::AdData ad;
            ad.slotChar = static_cast<char16_t>(letter);
            ad.isActive = true;
            ad.packageName = std::string("com.zelkin.") + letter;
            ad.adUrl = "https://play.google.com/store/apps/details?id=" + ad.packageName;
            slot.advert.push_back(ad);
        }
        // The slot lands in file index 0 with slotInt 1, which is what RefreshBanners(0, 1, ...)
        // addresses later.
        ias->advertData = {IAS_Manager::AdJsonFileData{{slot}}};
    }
    void TearDown() override {
        // The opener captures this fixture, so it has to go before the fixture is destroyed.
        Application::SetUrlOpener(nullptr);
        PlatformFixture::TearDown();
    }
    void MakeReady() {
        for (auto& ad : ias->advertData[0].slotInts[0].advert) {
            ias->advertTextures.push_back(std::make_shared<Texture2D>(4, 4));
            // The id is the index of the texture just pushed, so the push must come first: the
            // three adverts get 0, 1 and 2.
            ad.adTextureId = static_cast<int>(ias->advertTextures.size()) - 1;
            ad.isTextureReady = true;
        }
    }
    IAS_Handler* AddHandler(int offset) {
        GameObject* go = scene->CreateGameObject("Advert" + std::to_string(offset));
        go->SetActive(false);  // the scene's values are set before it shows
        go->AddComponent<UITexture>();
        auto* handler = go->AddComponent<IAS_Handler>();
        handler->adOffset = offset;
        go->SetActive(true);
        scene->Awaken();
        return handler;
    }
    // Keeps the order in which the events were recorded, which lets a test match an impression to
    // its handler by index.
    static std::vector<nlohmann::json> Events(const std::string& name) {
        std::vector<nlohmann::json> out;
        for (auto& e : GameEvents())
            if (e["name"] == name) out.push_back(e);
        return out;
    }

    IAS_Manager* ias = nullptr;
    std::vector<std::string> opened;
};

TEST_F(IasHandlerTest, EmptyUntilTheImageArrivesThenOneImpression) {
    IAS_Handler* handler = AddHandler(0);
    RunFrames(1);
    EXPECT_FALSE(handler->isTextureAssigned);
    handler->OnClick();  // nothing on show: nothing reported or opened
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Events("ias_impression").empty());

    MakeReady();
    IAS_Manager::OnIASImageDownloaded.Invoke();
    // A repeated download event must not count as a second showing of the same advert.
    IAS_Manager::OnIASImageDownloaded.Invoke();
    EXPECT_TRUE(handler->isTextureAssigned);
    EXPECT_NE(handler->selfTexture->mainTexture(), nullptr);
    EXPECT_EQ(Events("ias_impression").size(), 1u);
}

TEST_F(IasHandlerTest, TwoOffsetsShowDifferentGamesWithMainAndBackScreenLabels) {
    MakeReady();
    // The main handler is added first because the checks below expect its impression at index 0.
    IAS_Handler* main = AddHandler(0);
    IAS_Handler* back = AddHandler(1);
    RunFrames(1);
    ASSERT_TRUE(main->isTextureAssigned && back->isTextureAssigned);
    EXPECT_NE(main->activePackageName, back->activePackageName);
    const auto impressions = Events("ias_impression");
    ASSERT_EQ(impressions.size(), 2u);
    EXPECT_TRUE(impressions[0]["parameters"].contains("com.example.drive(main)")) << impressions[0].dump();
    EXPECT_TRUE(impressions[1]["parameters"].contains("com.example.drive(backscreen)"))
        << impressions[1].dump();

    // Selecting with a controller has to do the same as a tap: one URL opened and one click
    // reported.
    back->OnControllerSelect();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], back->activeUrl);
    EXPECT_EQ(Events("ias_click").size(), 1u);

    // A forced change replaces what is on show and reports it again.
    const std::string before = main->activePackageName;
    IAS_Manager::RefreshBanners(0, 1, true, nullptr);
    // Both offsets change and report again, so the two earlier impressions become four.
    EXPECT_NE(main->activePackageName, before);
    EXPECT_EQ(Events("ias_impression").size(), 4u);
}

TEST_F(IasHandlerTest, ALongBundleIdIsCutSoTheLabelStaysWithinForty) {
    ias->bundleId = "com.example.a.very.long.bundle.identifier";
    // The 41 characters of the id are cut to 27, and the 12 of "(backscreen)" bring the label to
    // 39. Uncut it would be 53.
    EXPECT_EQ(ias->ReportLabel(true), "com.example.a.very.long.bun(backscreen)");
    EXPECT_EQ(ias->ReportLabel(true).size(), 39u);
}

}  // namespace
