// The screen stack: panels, history, analytics names and bad indexes.
#include "game_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;
using Screen = ScreenManager::ScreenType;

// Builds a ScreenManager with one hidden panel for each screen value. The panels are pushed in
// value order before Awaken(), so ScreenObj[i] belongs to the screen with value i.
class ScreenManagerTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        GameObject* root = scene->CreateGameObject("Screens");
        root->AddComponent<FirebaseManager>();
        screens = root->AddComponent<ScreenManager>();
        for (int i = 0; i < ScreenManager::ScreenCount; ++i) {
            GameObject* panel = scene->CreateGameObject("Screen " + std::to_string(i));
            panel->SetActive(false);
            screens->ScreenObj.push_back(panel);
        }
        scene->Awaken();
    }
    bool Showing(Screen s) const { return screens->IsScreenActive(s); }
    // Settle() comes first so that pending analytics calls are in the journal when it is read. The
    // names come back in the journal's form, such as "main_menu", and not as AnalyticsName gives
    // them.
    std::vector<std::string> ScreenNames() {
        Settle();
        std::vector<std::string> names;
        for (auto& s : JournalCalls("analytics", "screen")) names.push_back(s["screen_name"]);
        return names;
    }

    ScreenManager* screens = nullptr;
};

TEST_F(ScreenManagerTest, OverlayKeepsThePanelBelowAndHidingRevealsIt) {
    screens->SetScreen(Screen::Pause, true);
    // False lays Backscreen over Pause and leaves Pause showing, where true would close it.
    screens->SetScreen(Screen::Backscreen, false);
    EXPECT_TRUE(Showing(Screen::Pause));
    EXPECT_TRUE(Showing(Screen::Backscreen));
    EXPECT_TRUE(screens->IsScreenTopmost(Screen::Backscreen));

    screens->HideScreen(Screen::Backscreen);
    EXPECT_FALSE(Showing(Screen::Backscreen));
    EXPECT_TRUE(screens->IsScreenTopmost(Screen::Pause));
    // Pause is reported again when it comes back to the top.
    const std::vector<std::string> expected = {"pause", "backscreen", "pause"};
    EXPECT_EQ(ScreenNames(), expected);
}

TEST_F(ScreenManagerTest, HistoryKeepsClosedScreensAndNeverRepeatsOne) {
    screens->SetScreen(Screen::Ingame, true);
    screens->SetScreen(Screen::Pause, true);
    // Ingame moves from the front of the history to its end instead of being entered twice. Pause
    // is hidden by this call but keeps its entry, so the list reads Pause, Ingame.
    screens->SetScreen(Screen::Ingame, true);
    EXPECT_FALSE(Showing(Screen::Pause));
    EXPECT_EQ(screens->ActiveScreens, (std::vector<Screen>{Screen::Pause, Screen::Ingame}));
    EXPECT_TRUE(screens->IsIngame());
}

TEST_F(ScreenManagerTest, HidingAPanelThatIsNotShowingChangesAndReportsNothing) {
    screens->SetScreen(Screen::Menu, true);
    screens->HideScreen(Screen::Pause);
    EXPECT_EQ(screens->ActiveScreens, (std::vector<Screen>{Screen::Menu}));
    // The single name comes from showing Menu; hiding Pause adds none.
    EXPECT_EQ(ScreenNames(), (std::vector<std::string>{"main_menu"}));
}

TEST_F(ScreenManagerTest, HidingAShowingPanelBelowTheTopStillDropsTheLastEntry) {
    screens->SetScreen(Screen::Menu, true);
    screens->SetScreen(Screen::LevelSelect, false);
    screens->SetScreen(Screen::BikeSelect, false);
    // The history is Menu, LevelSelect, BikeSelect at this point. The panel named in the call goes
    // dark, but the entry removed is the last one, BikeSelect, so the list and the visible panels
    // differ afterwards.
    screens->HideScreen(Screen::LevelSelect);
    EXPECT_FALSE(Showing(Screen::LevelSelect));
    EXPECT_TRUE(Showing(Screen::BikeSelect));
    EXPECT_EQ(screens->ActiveScreens, (std::vector<Screen>{Screen::Menu, Screen::LevelSelect}));
}

TEST_F(ScreenManagerTest, AnalyticsNamesOfEveryScreen) {
    // The list is in enum order and the loop below indexes it up to ScreenCount, so a new screen
    // needs its name added here.
    const std::vector<std::string> expected = {
        "Loading",           "Main Menu",   "Ingame",          "Pause",          "Backscreen",
        "Control Select",    "Out of Fuel", "Level Selection", "Bike Selection", "Control Select Advanced",
        "Ad Personalisation"};
    for (int i = 0; i < ScreenManager::ScreenCount; ++i)
        EXPECT_EQ(ScreenManager::AnalyticsName(static_cast<Screen>(i)),
                  expected[static_cast<std::size_t>(i)]);
    // 11 is the first value after the eleven names, which cover 0 to 10.
    EXPECT_STREQ(ScreenManager::AnalyticsName(static_cast<Screen>(11)), "Unknown Screen");
}

TEST_F(ScreenManagerTest, AScreenOutsideThePanelsStopsBeforeChangingAnything) {
    // Menu is shown first so that there is something to lose: a SetScreen with true that closed
    // the old screen before checking the index would leave Menu hidden.
    screens->SetScreen(Screen::Menu, true);
    screens->SetScreen(static_cast<Screen>(42), true);
    // A negative value has to be caught as well as one past the end, as both would index outside
    // ScreenObj.
    screens->HideScreen(static_cast<Screen>(-1));
    EXPECT_TRUE(Showing(Screen::Menu));
    EXPECT_EQ(screens->ActiveScreens, (std::vector<Screen>{Screen::Menu}));
    EXPECT_FALSE(screens->IsScreenActive(static_cast<Screen>(42)));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "ScreenManager.SetScreen: screen 42"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "ScreenManager.HideScreen: screen -1"));
}

TEST_F(ScreenManagerTest, TopmostBeforeAnyScreenIsAnError) {
    // With no screen set there is no topmost entry to compare with, so the answer is false and an
    // error is logged.
    EXPECT_FALSE(screens->IsScreenTopmost(Screen::Menu));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "ScreenManager.IsScreenTopmost"));
}

}  // namespace
