// The tank and the refuelling wait: draining past empty, the top-up to a
// third, the second fuel manager, the "Refueling" dots and the continue
// button before and after the wait.
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "game/core/refueling_button.hpp"
#include "game_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

// Empties and refills the tank in the full game scene and follows the effect through the screens,
// the pause, the fuel bar and the refuelling button. Extra widgets are added through the
// beforeAwake hook, which BuildGame calls once its own objects exist and just before the scene
// wakes. Running dry opens the out-of-fuel screen and pauses the game, and the button leads back
// into play once its wait is over.
class FuelTest : public GameFixture {
protected:
    void BuildWithRefuelButton() {
        beforeAwake = [this] {
            // The panel is made inside BuildGame, so it can only be looked up from within the
            // hook, not before the call.
            GameObject* out = screens->ScreenObj[static_cast<std::size_t>(Screen::OutOfFuel)].get();
            GameObject* buttonObj = scene->CreateGameObject("Refuel", out->transform());
            refuel = buttonObj->AddComponent<RefuelingButton>();
            refuel->FuelingLabel =
                scene->CreateGameObject("Caption", buttonObj->transform())->AddComponent<UILabel>();
            refuel->FuelingSprite =
                scene->CreateGameObject("Icon", buttonObj->transform())->AddComponent<UISprite>();
            GameObject* track = scene->CreateGameObject("Track", buttonObj->transform());
            track->AddComponent<UISprite>()->SetDimensions(400, 20);
            meter = scene->CreateGameObject("Meter", track->transform())->AddComponent<UISprite>();
            // Both anchors sit on the left edge of the track, so the meter starts with no width.
            // Filled to the right edge it measures the track's 400.
            meter->leftAnchor.Set(track->transform(), 0.0f, 0);
            meter->rightAnchor.Set(track->transform(), 0.0f, 0);
            refuel->RefuelMeter = meter;
            refuel->LabelWaitColor = Color::gray();
            refuel->LabelReadyColor = Color::white();
        };
        BuildGame();
        RunFrames(1);
    }

    RefuelingButton* refuel = nullptr;
    UISprite* meter = nullptr;
};

TEST_F(FuelTest, ADrainPastEmptyShowsTheOutOfFuelScreenOnceWithAFullTank) {
    BuildWithRefuelButton();
    screens->SetScreen(Screen::Ingame, true);
    // The sign is ignored: -7.5 burns 7.5, enough to empty the tank. Taken as it stands it would
    // add fuel.
    fuel->DrainFuel(-7.5f);  // reversing burns fuel too
    EXPECT_TRUE(screens->IsScreenActive(Screen::OutOfFuel));
    EXPECT_FALSE(screens->IsIngame());
    EXPECT_TRUE(gm->IsPaused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(fuel->RemainingFuel(), fuel->MaxFuel);
    EXPECT_EQ(gm->AnalyticsTotalRefuels, 1);
    // The tank was already refilled when the screen opened, so this drain leaves one less than
    // full and counts no second refuel.
    fuel->DrainFuel(1.0f);
    EXPECT_FLOAT_EQ(fuel->RemainingFuel(), fuel->MaxFuel - 1.0f);
    EXPECT_EQ(gm->AnalyticsTotalRefuels, 1);
}

TEST_F(FuelTest, MinimumFuelIsAThirdOfTheTank) {
    BuildGame();
    const float third = fuel->MaxFuel / 3.0f;
    // Exactly a third, then less, then more: only the tank below a third is raised, and 4 is not
    // cut back.
    fuel->SetFuel(third);
    fuel->SetMinFuel();
    EXPECT_EQ(fuel->RemainingFuel(), third);
    fuel->SetFuel(0.2f);
    fuel->SetMinFuel();
    EXPECT_EQ(fuel->RemainingFuel(), third);
    fuel->SetFuel(4.0f);
    fuel->SetMinFuel();
    EXPECT_EQ(fuel->RemainingFuel(), 4.0f);
}

TEST_F(FuelTest, TheBarFollowsTheTank) {
    UISprite* bar = nullptr;
    beforeAwake = [&] {
        GameObject* back = scene->CreateGameObject("Bar Back");
        back->AddComponent<UISprite>()->SetDimensions(210, 30);
        bar = scene->CreateGameObject("Bar", back->transform())->AddComponent<UISprite>();
        // The bar is set in by 5 on each side, so a full tank gives 210 - 10 = 200.
        bar->leftAnchor.Set(back->transform(), 0.0f, 5);
        bar->rightAnchor.Set(back->transform(), 1.0f, -5);
        fuel->FuelbarForeground = bar;
    };
    BuildGame();
    EXPECT_EQ(bar->width(), 200);
    fuel->SetFuel(fuel->MaxFuel / 2.0f);
    // The right edge is at 0.5 x 210 - 5 = 100 and the left edge at 5. The insets are fixed pixels
    // and do not shrink with the fuel, so the width is 95 and not 100.
    EXPECT_EQ(bar->width(), 95);  // half of 210, less the 5 on each side
}

TEST_F(FuelTest, ASecondFuelManagerDestroysItsOwnObject) {
    BuildGame();
    GameObject* extra = scene->CreateGameObject("Second");
    extra->AddComponent<FuelManager>();
    // After this frame the second object is gone, component included, so the pointer to it must
    // not be used again.
    RunFrames(1);
    EXPECT_EQ(FuelManager::Instance, fuel);
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
}

TEST_F(FuelTest, TheWaitCountsDotsOnRealTimeAndThenOffersToContinue) {
    BuildWithRefuelButton();
    Step(60);
    screens->SetScreen(Screen::Ingame, true);
    fuel->DrainFuel(10.0f);
    RunFrames(1);
    EXPECT_EQ(refuel->FuelingSprite->spriteName(), "Gas Station");
    EXPECT_EQ(refuel->FuelingLabel->color(), Color::gray());
    std::vector<std::string> captions;
    // The time scale is 0 here, so the caption can only advance on real time. A caption is
    // recorded only when it changes, however many frames it stays up.
    for (int i = 0; i < 90; ++i) {
        RunFrames(1);
        const std::string& t = refuel->FuelingLabel->text();
        if (captions.empty() || captions.back() != t) captions.push_back(t);
    }
    // After the first bare caption, spaces pad each one to 12 characters, so the text keeps its
    // length as the dots come and go.
    const std::vector<std::string> expected = {"Refueling",    "Refueling.  ", "Refueling.. ",
                                               "Refueling...", "Refueling   ", "Refueling.  "};
    ASSERT_GE(captions.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 6), expected);
    EXPECT_GT(meter->width(), 0);

    // Continue before the wait is over does nothing.
    refuel->RefuelButtonClick();
    EXPECT_TRUE(screens->IsScreenActive(Screen::OutOfFuel));
    EXPECT_TRUE(gm->IsPaused());

    // Five more seconds on top of the 1.5 already run take the wait past its end.
    RunFrames(5 * 60);
    EXPECT_EQ(refuel->FuelingLabel->text(), "Continue >");
    EXPECT_EQ(refuel->FuelingSprite->spriteName(), "Motorbike");
    EXPECT_EQ(meter->width(), 400);
    refuel->RefuelButtonClick();
    EXPECT_TRUE(screens->IsIngame());
    EXPECT_FALSE(gm->IsPaused());
    // The pause recorded a time scale of 0; continuing sets 1 all the same.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_GT(gm->LastInterstitialTime, 0.0f);
    Step(120);  // the interstitial asked for is shown once it is loaded
    // The early click must not have asked for an interstitial as well, so exactly one is shown.
    EXPECT_EQ(CallCount("interstitial.show"), 1u);
}

}  // namespace
