// The game manager on the headless game: start-up, the level-enter
// sequence, pause, mute and back-screen nesting, handed mode, links and the
// exit statistics.
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "engine/ui/ui_label.hpp"
#include "game_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

// Drives the whole level-enter sequence through the real manager, screens, vehicle, camera and
// save store of the fixture, and reads the outcome from their public state. Each test calls
// BuildGame itself, so preferences, settings and the beforeAwake hook can be prepared first. Most
// then run one frame, which lets the components' Start steps finish before the test changes
// anything.
class GameManagerTest : public GameFixture {
protected:
    // Runs frames until the in-game screen shows; the frames it took.
    int EnterAndWait(int limit = 200) {
        gm->EnterGame();
        // The screen is checked after each frame, so the earliest result is 1 and a success is
        // always positive.
        for (int i = 1; i <= limit; ++i) {
            RunFrames(1);
            if (screens->IsIngame()) return i;
        }
        // Callers use ASSERT_GT(EnterAndWait(), 0), so -1 ends their test instead of letting it go
        // on from the wrong screen.
        return -1;
    }
    // Reads the mixer itself rather than the manager's flag, so a mute that only changes IsMuted
    // is noticed. The tests expect -80 when muted and 0 when not.
    float MasterVolume() const {
        float v = 0.0f;
        AudioMixer::Main().GetFloat("MasterVolume", v);
        return v;
    }
};

// Follows one level enter from the map choice to the final screen. The vehicle has to stay hidden
// while the loading screen is up and appear only once it stands on the spawn point of the chosen
// map, here index 1 in both lists.
TEST_F(GameManagerTest, LevelEnterShowsLoadingThenPlacesTheVehicleAndEndsInGame) {
    BuildGame();
    RunFrames(1);
    gm->SetMap(1);
    EXPECT_FALSE(gm->MapObjects[0]->activeSelf());
    EXPECT_TRUE(gm->MapObjects[1]->activeSelf());
    gm->EnterGame();
    EXPECT_TRUE(screens->IsScreenActive(Screen::Loading));
    EXPECT_FALSE(vehicle->activeSelf());
    // A frame is about 1/60 second, so 90 frames give the sequence roughly 1.5 seconds to finish.
    RunFrames(90);
    EXPECT_TRUE(vehicle->activeSelf());
    EXPECT_EQ(vehicle->transform()->position(), gm->SpawnPositions[1]->position());
    EXPECT_EQ(camera->CurrentCameraMode(), CameraManager::CameraMode::Ingame);
    EXPECT_EQ(camera->ActiveFollowTarget.get(), vehicle->transform());
    // The player never chose controls: the prompt replaces the in-game screen.
    EXPECT_TRUE(screens->IsScreenActive(Screen::ControlSelect));
    EXPECT_FALSE(screens->IsIngame());
    // Only the last three entries are compared, so screens opened before the loading screen do not
    // matter. Their order shows that the prompt came after the in-game screen and not in its
    // place.
    const std::vector<Screen> tail(screens->ActiveScreens.end() - 3, screens->ActiveScreens.end());
    EXPECT_EQ(tail, (std::vector<Screen>{Screen::Loading, Screen::Ingame, Screen::ControlSelect}));
}

TEST_F(GameManagerTest, ControlPromptOnlyUntilControlsWereChosen) {
    BuildGame();
    RunFrames(1);
    // Set after the first frame, because the save store loads its records in its Start and would
    // replace a value written earlier.
    save->PlayerAnalytics.HasSelectedControls = true;
    gm->SetMap(0);
    ASSERT_GT(EnterAndWait(), 0);
    // EnterAndWait returns on the very frame the in-game screen appears; one more frame gives a
    // prompt the chance to open.
    RunFrames(1);
    EXPECT_FALSE(screens->IsScreenActive(Screen::ControlSelect));
}

TEST_F(GameManagerTest, TimeSinceLevelEnterCountsOnlyOnTheInGameScreen) {
    BuildGame();
    RunFrames(1);
    save->PlayerAnalytics.HasSelectedControls = true;
    ASSERT_GT(EnterAndWait(), 0);
    // The frame that brings the in-game screen up adds nothing yet, so the count starts from
    // exactly zero.
    EXPECT_FLOAT_EQ(gm->TimeSinceLevelEnter(), 0.0f);
    RunFrames(30);
    const float counted = gm->TimeSinceLevelEnter();
    // 30 frames of 1/60 second make 0.5. The tolerance of 0.02 allows for a difference of one
    // frame, about 0.017.
    EXPECT_NEAR(counted, 0.5f, 0.02f);
    screens->SetScreen(Screen::Pause, true);
    RunFrames(30);
    // Another half second passes under the pause screen; the counter must hold its value, not
    // restart or run on.
    EXPECT_FLOAT_EQ(gm->TimeSinceLevelEnter(), counted);
}

TEST_F(GameManagerTest, NestedPauseRestoresTheTimeScaleAndMuteState) {
    BuildGame();
    // A scale other than 1 shows that resuming restores what was found instead of setting a fixed
    // value.
    Time::SetTimeScale(0.5f);
    gm->SetPausedState(true);
    // The second call finds the scale already at 0 and the sound already muted. If it stored these
    // as the state to return to, resuming would leave the game frozen and silent.
    gm->SetPausedState(true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(gm->IsMuted());
    EXPECT_FLOAT_EQ(MasterVolume(), -80.0f);
    // Pauses are not counted: one resume undoes both calls and brings the scale back from 0 to
    // 0.5.
    gm->SetPausedState(false);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(gm->IsMuted());
    EXPECT_FLOAT_EQ(MasterVolume(), 0.0f);
}

// Opening the back screen has to remember whether the game was already paused, since closing it
// returns to that state. Both cases are run: first over the pause screen, then over a running
// game.
TEST_F(GameManagerTest, ClosingTheBackscreenRestoresThePauseItFound) {
    BuildGame();
    RunFrames(1);
    screens->SetScreen(Screen::Pause, true);
    gm->SetPausedState(true);
    gm->SetBackscreenState(true);
    EXPECT_TRUE(screens->IsScreenActive(Screen::Backscreen));
    EXPECT_TRUE(screens->IsScreenActive(Screen::Pause));
    gm->SetBackscreenState(false);
    // The pause was there before the back screen, so closing must not resume the game.
    EXPECT_TRUE(gm->IsPaused());
    EXPECT_FALSE(screens->IsScreenActive(Screen::Backscreen));
    EXPECT_TRUE(screens->IsScreenTopmost(Screen::Pause));

    // Over a running game it pauses, and closing resumes.
    gm->SetPausedState(false);
    gm->ToggleBackscreen();
    EXPECT_TRUE(gm->IsPaused());
    gm->ToggleBackscreen();
    EXPECT_FALSE(gm->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, HandedModeSetsItsObjectsLabelAndSavedSetting) {
    GameObject* right = nullptr;
    GameObject* left = nullptr;
    UILabel* label = nullptr;
    // The hook runs inside BuildGame, before the components awake, so the manager finds these
    // lists filled when it first applies the handed mode. It captures the locals by reference and
    // fills them for the checks below.
    beforeAwake = [&] {
        right = scene->CreateGameObject("Right");
        left = scene->CreateGameObject("Left");
        gm->RightHandedObjects.push_back(right);
        gm->LeftHandedObjects.push_back(left);
        label = scene->CreateGameObject("Label")->AddComponent<UILabel>();
        gm->HandedModeLabel = label;
    };
    BuildGame();
    RunFrames(1);
    EXPECT_TRUE(right->activeSelf());
    EXPECT_FALSE(left->activeSelf());
    // The label names the mode a press would switch to, so it is the opposite of the current one.
    EXPECT_EQ(label->text(), "Switch to left handed mode");

    gm->ToggleHandedMode();
    EXPECT_FALSE(right->activeSelf());
    EXPECT_TRUE(left->activeSelf());
    EXPECT_EQ(label->text(), "Switch to right handed mode");
    EXPECT_FALSE(save->PlayerSettings.IsRightHanded);
    // A separate manager shares nothing with the first but the stored preferences, so this proves
    // that the toggle saved the setting and did not just change it in memory.
    SaveDataManager reloaded;
    reloaded.LoadData();
    EXPECT_FALSE(reloaded.PlayerSettings.IsRightHanded);
}

TEST_F(GameManagerTest, SavedControlMethodShowsItsControlsAtStart) {
    GameObject* buttons = nullptr;
    GameObject* tilt = nullptr;
    SettingsStore stored;
    stored.ControlMethod = ControlMethods::Tilt;
    // The choice is stored before BuildGame, as if by an earlier run. The game's own save store
    // loads it in its Start, ahead of the game manager's, which then picks the container to show.
    SaveDataManager writer;
    writer.PlayerSettings = stored;
    writer.SaveData();
    beforeAwake = [&] {
        buttons = scene->CreateGameObject("Buttons");
        tilt = scene->CreateGameObject("Tilt");
        gm->ButtonControlsContainer = buttons;
        gm->TiltControlsContainer = tilt;
    };
    BuildGame();
    RunFrames(1);
    EXPECT_EQ(gm->SelectedControlMethod, ControlMethods::Tilt);
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_TRUE(tilt->activeSelf());
}

// The mode is read from the third toggle object, so a list of two cannot answer the question. The
// call reports an error and leaves the objects as they were.
TEST_F(GameManagerTest, ToggleListOfTwoIsAConfigurationFault) {
    beforeAwake = [&] {
        gm->ControllerInputToggleObjects.push_back(scene->CreateGameObject("A"));
        gm->ControllerInputToggleObjects.push_back(scene->CreateGameObject("B"));
    };
    BuildGame();
    gm->SetControllerUIMode();
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "GameManager.SetControllerUIMode"));
    EXPECT_TRUE(gm->ControllerInputToggleObjects[0]->activeSelf());
}

TEST_F(GameManagerTest, ControllerAndTouchModesToggleTheObjectsOnce) {
    std::vector<GameObject*> toggles;
    beforeAwake = [&] {
        for (int i = 0; i < 3; ++i) {
            toggles.push_back(scene->CreateGameObject("Toggle " + std::to_string(i)));
            gm->ControllerInputToggleObjects.push_back(toggles.back());
        }
    };
    BuildGame();
    EXPECT_TRUE(gm->TouchModeFirstObjRef);
    gm->SetControllerUIMode();
    for (GameObject* t : toggles) EXPECT_FALSE(t->activeSelf());
    // The third object is still off, so the next call takes controller mode as already set and
    // returns without touching the list. That the first object stays on proves it.
    toggles[0]->SetActive(true);  // not the third: still counts as controller mode
    gm->SetControllerUIMode();
    EXPECT_TRUE(toggles[0]->activeSelf());
    // The third object is off, so this is a real change of mode and every object is switched on,
    // whatever its own state was.
    gm->SetTouchUIMode();
    for (GameObject* t : toggles) EXPECT_TRUE(t->activeSelf());
}

TEST_F(GameManagerTest, AMapWithoutAnEntryStopsWithAnErrorAndKeepsTheId) {
    BuildGame();
    gm->SetMap(5);
    // What came before the bad index stays done: the id is set, the maps are off.
    EXPECT_EQ(gm->ActiveMapID(), 5);
    EXPECT_FALSE(gm->MapObjects[0]->activeSelf());
    EXPECT_FALSE(vehicle->activeSelf());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "GameManager.SetMap: map 5"));
}

TEST_F(GameManagerTest, QuittingLogsTheFourExitStatisticsInOrder) {
    BuildGame();
    // The refuel count becomes part of the parameter's name: 2 refuels give the key "2_refuels",
    // and the statistic itself is the value under it.
    gm->AnalyticsTotalRefuels = 2;
    roster->TotalDriveDistance = 12.25f;
    roster->TotalDriveDistanceSession = 0.5f;
    // Lets events still under way reach the journal, so that the count taken next covers all of
    // the start-up.
    Settle();
    const std::size_t before = JournalCalls("analytics", "event").size();
    scene->BroadcastApplicationQuit();
    Settle();
    std::vector<nlohmann::json> stats;
    const auto events = JournalCalls("analytics", "event");
    for (std::size_t i = before; i < events.size(); ++i)
        if (events[i]["name"] == "session_exit_stats") stats.push_back(events[i]["parameters"]["2_refuels"]);
    // The whole list is compared, so a missing, repeated or reordered statistic fails. Distances
    // appear without trailing zeros: 0.5 and 12.25.
    const std::vector<nlohmann::json> expected = {"0_interstitial_impressions", "0_banner_impressions",
                                                  "0.5_miles_driven_(session)", "12.25_miles_driven_(total)"};
    EXPECT_EQ(stats, expected);
}

TEST_F(GameManagerTest, StoreLinksUseTheSettings) {
    EXPECT_EQ(GameManager::RateLinkFor("com.zelkin.drivegame"),
              "https://play.google.com/store/apps/details?id=com.zelkin.drivegame");
    EXPECT_EQ(GameManager::MoreGamesLinkFor("com.zelkin.drivegame"),
              "https://play.google.com/store/apps/developer?id=Zelkin");
    // The second identifier leads to the maker's site taken from this setting instead of the store
    // page. Its space must be escaped, which turns "org.other app" into "org.other+app".
    Settings::Set(GameManager::MakerSiteSetting, "games.example.org");
    EXPECT_EQ(GameManager::MoreGamesLinkFor("org.other app"),
              "https://games.example.org/moregames.php?ref=org.other+app");

    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    BuildGame();
    gm->OpenRateLink();
    gm->OpenMoreGamesLink();
    // The opener refers to the local vector, so it is removed before that goes out of scope.
    Application::SetUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], GameManager::RateLinkFor(Application::identifier()));
}

}  // namespace

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

// The interstitial opportunity of the level-enter sequence.
class LevelEnterAdvertTest : public GameFixture {
protected:
    // A launch long enough ago for an opportunity, a low tank, and a level enter.
    void EnterWithOpportunity() {
        // The opportunity needs 60 seconds since the last advert. With -60 stored, 2 seconds after
        // launch already count as 62, so the tests need not run a minute of frames.
        gm->LastInterstitialTime = -60.0f;
        gm->InterstitialWanted = true;
        fuel->SetFuel(0.5f);
        gm->EnterGame();
    }
    // A real stamp is a game time and so never below 0; a value still at -60 means nothing was
    // stamped.
    bool Stamped() const { return gm->LastInterstitialTime > -60.0f; }
    // Steps until the advert library reports ready, for 120 steps at most. It returns void because
    // the ASSERT macros require that.
    void StepUntilInitialised() {
        for (int i = 0; i < 120 && !ads->isAdMobInitialized(); ++i) Step(1);
        ASSERT_TRUE(ads->isAdMobInitialized());
        Step(3);  // the start-up's preloads go out on the main thread
    }
};

TEST_F(LevelEnterAdvertTest, FirstStartShowsTheConsentScreenAndAGrantedOneTheMenu) {
    BuildGame();
    RunFrames(1);
    EXPECT_TRUE(screens->IsScreenActive(Screen::AdPersonalisation));
    EXPECT_FALSE(screens->IsScreenActive(Screen::Menu));
}

TEST_F(LevelEnterAdvertTest, GrantedConsentStartsOnTheMenu) {
    // Stored before BuildGame, since the first screen is chosen during start-up.
    PlayerPrefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, 1);
    BuildGame();
    RunFrames(1);
    EXPECT_TRUE(screens->IsScreenActive(Screen::Menu));
    EXPECT_EQ(screens->ActiveScreens, (std::vector<Screen>{Screen::Menu}));
}

TEST_F(LevelEnterAdvertTest, WithinSixtySecondsOfLaunchThereIsNoOpportunity) {
    BuildGame();
    StepUntilInitialised();
    Step(60);
    // An advert is ready, a wish is set and the tank is low, so only the elapsed time can be what
    // prevents the opportunity.
    ASSERT_TRUE(ads->intIsReady());
    gm->InterstitialWanted = true;
    fuel->SetFuel(0.5f);
    gm->EnterGame();
    // At most 303 steps have run by the end, about 5 seconds and far below 60. The stamp therefore
    // keeps its initial 0 and the tank its 0.5.
    Step(120);
    EXPECT_EQ(gm->LastInterstitialTime, 0.0f);
    EXPECT_EQ(fuel->RemainingFuel(), 0.5f);
    EXPECT_EQ(CallCount("interstitial.show"), 0u);
}

TEST_F(LevelEnterAdvertTest, AReadyAdvertIsShownStampedAndTopsTheTankUp) {
    BuildGame();
    StepUntilInitialised();
    Step(60);
    ASSERT_TRUE(ads->intIsReady());
    EnterWithOpportunity();
    Step(150);
    EXPECT_EQ(CallCount("interstitial.show"), 1u);
    EXPECT_TRUE(Stamped());
    // The tank is raised to a third of its capacity, not filled.
    EXPECT_FLOAT_EQ(fuel->RemainingFuel(), fuel->MaxFuel / 3.0f);
}

TEST_F(LevelEnterAdvertTest, AnAdvertStillLoadingAfterTheWaitIsCancelledWithoutAStamp) {
    // Ten seconds of latency outlast the wait in the level enter, so the advert is still loading
    // when the game gives up on it.
    Configure([](sdk::AdsConfig& c) { c.LatencySeconds = 10.0f; });
    BuildGame();
    StepUntilInitialised();
    ASSERT_TRUE(ads->intIsLoading());
    EnterWithOpportunity();
    Step(4 * 60);
    // Either screen will do: both mean that the level enter went on without the advert.
    EXPECT_TRUE(screens->IsScreenActive(Screen::ControlSelect) || screens->IsIngame());
    EXPECT_FALSE(Stamped());
    EXPECT_EQ(fuel->RemainingFuel(), 0.5f);
    // Together with the 4 seconds before, 14 have passed since the level enter, well beyond the
    // latency of 10.
    Step(10 * 60);  // it arrives later and is not shown
    EXPECT_EQ(CallCount("interstitial.show"), 0u);
}

TEST_F(LevelEnterAdvertTest, AQuickFailureStillStampsAndTopsTheTankUp) {
    // With a fill rate of 0 no request gets an advert. Unlike the timeout above, a failure that is
    // known in time counts as a used opportunity: it is stamped and the fuel is granted.
    Configure([](sdk::AdsConfig& c) { c.FillRate = 0.0f; });
    BuildGame();
    StepUntilInitialised();
    Step(60);
    EnterWithOpportunity();
    Step(150);
    EXPECT_EQ(CallCount("interstitial.show"), 0u);
    EXPECT_TRUE(Stamped());
    EXPECT_FLOAT_EQ(fuel->RemainingFuel(), fuel->MaxFuel / 3.0f);
}

TEST_F(LevelEnterAdvertTest, TheAndroidTvBuildNeverAsks) {
    BuildGame();
    gm->IsAndroidTVBuild = true;
    StepUntilInitialised();
    Step(60);
    // All other conditions are met here, so the build flag alone accounts for the missing stamp.
    EnterWithOpportunity();
    Step(150);
    EXPECT_FALSE(Stamped());
    EXPECT_EQ(CallCount("interstitial.show"), 0u);
}

}  // namespace

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

class ScreenBannerTest : public GameFixture {};

// The steps build on each other, because some screens set the banner's visibility and position
// while others leave or only cover them. Reordering the calls changes what the later checks mean.
TEST_F(ScreenBannerTest, EachScreenStatesItsBannerWish) {
    BuildGame();
    Step(60);
    ASSERT_TRUE(ads->isAdMobInitialized());
    screens->SetScreen(Screen::Ingame, true);
    EXPECT_TRUE(ads->bannerWantedVisible());
    EXPECT_EQ(ads->bannerInMemoryPosition(), sdk::AdPosition::Top);
    screens->SetScreen(Screen::OutOfFuel, true);  // leaves it as it was
    EXPECT_TRUE(ads->bannerWantedVisible());
    EXPECT_EQ(ads->bannerInMemoryPosition(), sdk::AdPosition::Top);

    screens->SetScreen(Screen::Pause, true);
    EXPECT_EQ(ads->bannerInMemoryPosition(), sdk::AdPosition::Bottom);
    screens->SetScreen(Screen::Backscreen, false);
    EXPECT_FALSE(ads->bannerWantedVisible());
    screens->HideScreen(Screen::Backscreen);  // the pause screen's wish again
    EXPECT_TRUE(ads->bannerWantedVisible());
    EXPECT_EQ(ads->bannerInMemoryPosition(), sdk::AdPosition::Bottom);

    screens->SetScreen(Screen::ControlSelect, false);
    // A depth of exactly 1 also shows that no earlier screen in this test left an overlay open.
    EXPECT_EQ(ads->bannerOverlayDepth(), 1);
    EXPECT_FALSE(ads->bannerWantedVisible());
}

}  // namespace
