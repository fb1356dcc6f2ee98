// The advert test buttons: the ad manager's calls go through the main-thread
// queue and act on the next frame, the in-house refreshes act at once.
#include "game/ads/ad_buttons.hpp"

#include "ads_fixture.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/settings.hpp"
#include "game/ads/ias_manager.hpp"

namespace {

using namespace engine;
using game::AdMob_Manager;
using game::IAS_Manager;

class AdButtonsTest : public testing_support::AdsFixture {};

TEST_F(AdButtonsTest, AdvertCallsArePostedAndInHouseRefreshesRunAtOnce) {
    Settings::Set("ias.server", "");  // no downloads
    AdMob_Manager* ads = AddAdManager();
    auto* ias = scene->CreateGameObject("IAS")->AddComponent<IAS_Manager>();
    auto* buttons = scene->CreateGameObject("Test Buttons")->AddComponent<game::AdButtons>();
    scene->Awaken();
    StepSeconds(1.0);
    IAS_Manager::AdSlotData slot;
    slot.slotInt = 1;
    // Two active adverts are needed: the refresh below must move the slot to another letter, and
    // with a single one GetSlotChar could show no change.
    for (char letter : {'a', 'b'}) {
        IAS_Manager::AdData ad;
        ad.slotChar = static_cast<char16_t>(letter);
        ad.isActive = true;
        ad.packageName = std::string("com.zelkin.") + letter;
        slot.advert.push_back(ad);
    }
    // Set after the start-up second, so this is the data in place when the buttons are pressed. It
    // fills slot 1 and leaves slot 2 empty for the refused refresh at the end.
    ias->advertData = {IAS_Manager::AdJsonFileData{{slot}}};

    buttons->DoShowSmartBanner();
    EXPECT_FALSE(ads->bannerWantedVisible());  // queued for the next frame
    Step(1);
    EXPECT_TRUE(ads->bannerWantedVisible());
    EXPECT_EQ(ads->bannerInMemoryPosition(), sdk::AdPosition::Top);
    StepSeconds(1.0);
    ASSERT_TRUE(ads->bannerIsVisible());
    buttons->DoHideBanner();
    // The hide is queued just like the show, so the banner is still up until frames have run.
    EXPECT_TRUE(ads->bannerIsVisible());
    StepSeconds(0.5);
    EXPECT_FALSE(ads->bannerIsVisible());
    EXPECT_FALSE(ads->bannerWantedVisible());

    // Both calls are queued before a frame runs, and the single step below must act on the two of
    // them.
    buttons->DoShowInterstitial();
    buttons->DoShowReward();
    EXPECT_FALSE(ads->intWantedVisible());
    EXPECT_FALSE(ads->rewardWantedVisible());
    Step(1);
    EXPECT_TRUE(ads->intWantedVisible());
    EXPECT_TRUE(ads->rewardWantedVisible());

    int forced = 0;
    const auto subscription = IAS_Manager::OnForceChangeWanted.Subscribe([&forced] { ++forced; });
    const char16_t before = ias->GetSlotChar(0, 1, 0, nullptr);
    buttons->DoRefreshSquareIAS();
    EXPECT_EQ(forced, 1);  // no frame needed
    EXPECT_NE(ias->GetSlotChar(0, 1, 0, nullptr), before);
    buttons->DoRefreshTallIAS();  // slot 2 has no adverts: refused, nothing forced
    EXPECT_EQ(forced, 1);
    // The event is static and the handler holds a reference to the local counter, so the
    // subscription must end before this test returns.
    IAS_Manager::OnForceChangeWanted.Unsubscribe(subscription);
}

}  // namespace
