// The settings screen's options: remembered values fill in what the
// settings file and the command line leave open, each step is remembered
// and applied, and the command line's controls win over the save at start.
#include "game/ui/game_settings.hpp"

#include <gtest/gtest.h>

#include "../core/game_fixture.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/graphics.hpp"

namespace {

using namespace engine;
using game::GameSettings;
using Option = GameSettings::Option;

class GameSettingsTest : public testing_support::GameFixture {
protected:
    void TearDown() override {
        // These are all global. The window callbacks matter most: a test's lambdas capture its
        // locals by reference and would dangle if they were called after it.
        GameSettings::Window = {};
        AudioListener::volume = 1.0f;
        Graphics::SetActiveTier(Graphics::HighestTier);
        GameFixture::TearDown();
    }
};

TEST_F(GameSettingsTest, RememberedValuesFillInWhatTheSettingsLeaveOpen) {
    // PlayerPrefs holds what was remembered from earlier runs, Settings what holds for this one.
    // The tier is only remembered, so it is copied over; the width is in both, so 1024 stays and
    // 1920 is ignored.
    PlayerPrefs::SetString(GameSettings::GraphicsTierKey, "0");
    PlayerPrefs::SetString(GameSettings::MasterVolumeKey, "40");
    PlayerPrefs::SetString(GameSettings::WidthKey, "1920");
    Settings::Set(GameSettings::WidthKey, "1024");  // the command line's
    GameSettings::ApplyRemembered();
    EXPECT_EQ(Settings::GetInt(GameSettings::GraphicsTierKey), 0);
    EXPECT_EQ(Settings::GetInt(GameSettings::WidthKey), 1024);
    EXPECT_FALSE(Settings::Has(GameSettings::HeightKey));  // nothing remembered, nothing set
    // Volume is remembered in percent, so 40 becomes 0.4.
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.4f);
}

TEST_F(GameSettingsTest, EachStepIsRememberedAndAppliedAtOnce) {
    std::vector<std::string> window;
    // The first callback takes the fullscreen switch and the second the size. Both write to one
    // list, which also records the order of the calls.
    GameSettings::Window = {
        [&](bool on) { window.push_back(on ? "fullscreen" : "windowed"); },
        [&](int w, int h) { window.push_back(std::to_string(w) + "x" + std::to_string(h)); }};
    GameSettings::Next(Option::Resolution);
    GameSettings::Next(Option::Fullscreen);
    // Jumps straight to the last size. Width and height are set together because they are looked
    // up as a pair.
    Settings::Set(GameSettings::WidthKey, "1440");
    Settings::Set(GameSettings::HeightKey, "1080");
    GameSettings::Next(Option::Resolution);  // the last size wraps to the first
    EXPECT_EQ(window, (std::vector<std::string>{"1600x900", "fullscreen", "1280x720"}));
    EXPECT_EQ(PlayerPrefs::GetString(GameSettings::FullscreenKey), "true");
    EXPECT_EQ(GameSettings::Caption(Option::Resolution), "Resolution: 1280 x 720");
    // F11 back to a window is remembered the same way.
    GameSettings::RememberFullscreen(false);
    EXPECT_EQ(PlayerPrefs::GetString(GameSettings::FullscreenKey), "false");
    EXPECT_EQ(GameSettings::Caption(Option::Fullscreen), "Fullscreen: Off");

    std::vector<std::string> volumes;
    // Each step takes off 20 percent: five steps lead from 100 to 0, the sixth goes back to 100
    // and the seventh ends at 80, which is the 0.8 the listener must have.
    for (int i = 0; i < 7; ++i) {
        GameSettings::Next(Option::MasterVolume);
        volumes.push_back(GameSettings::Caption(Option::MasterVolume));
    }
    EXPECT_EQ(volumes, (std::vector<std::string>{"Volume: 80%", "Volume: 60%", "Volume: 40%", "Volume: 20%",
                                                 "Volume: 0%", "Volume: 100%", "Volume: 80%"}));
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.8f);

    GameSettings::Next(Option::GraphicsTier);  // from the highest round to the lowest
    EXPECT_EQ(Graphics::activeTier(), 0);
    EXPECT_EQ(PlayerPrefs::GetString(GameSettings::GraphicsTierKey), "0");
    EXPECT_EQ(GameSettings::Caption(Option::GraphicsTier), "Graphics: Low");

    GameSettings::Next(Option::TiltEmulation);
    EXPECT_EQ(GameSettings::Caption(Option::TiltEmulation), "Tilt with: Mouse");
    EXPECT_EQ(PlayerPrefs::GetString(GameSettings::TiltKey), "mouse");
}

TEST_F(GameSettingsTest, TheCommandLinesControlsWinOverTheSaveAtStart) {
    // Set before the game is built, because the component reads them while starting.
    Settings::Set(GameSettings::ControlMethodKey, "tilt");
    Settings::Set(GameSettings::RightHandedKey, "false");
    beforeAwake = [this] { scene->Find("Game")->AddComponent<GameSettings>(); };
    BuildGame();
    Step(1);
    EXPECT_EQ(gm->SelectedControlMethod, game::ControlMethods::Tilt);
    EXPECT_FALSE(gm->IsRightHandedMode);
    // The command line's choice also goes into the save data, not just into the running game.
    EXPECT_EQ(save->PlayerSettings.ControlMethod, game::ControlMethods::Tilt);
    EXPECT_FALSE(save->PlayerSettings.IsRightHanded);
    EXPECT_EQ(GameSettings::Caption(Option::ControlMethod), "Steering: Tilt");
    EXPECT_EQ(GameSettings::Caption(Option::Handedness), "Throttle hand: Left");

    // From the screen: the method flips and is saved.
    GameSettings::Next(Option::ControlMethod);
    EXPECT_EQ(gm->SelectedControlMethod, game::ControlMethods::Joystick);
    // Resetting the record first means that the values below must come from the store.
    save->PlayerSettings = {};
    save->LoadData();
    EXPECT_EQ(save->PlayerSettings.ControlMethod, game::ControlMethods::Joystick);
    // Handedness was not changed from the screen, yet it is read back as well: saving the method
    // writes the whole record, including what the command line had set.
    EXPECT_FALSE(save->PlayerSettings.IsRightHanded);
}

TEST_F(GameSettingsTest, AnUnknownControlMethodIsReportedAndTheSaveKept) {
    // Text that matches no control method must leave the choice as it was, here the joystick, and
    // the warning has to name the setting so that the user can find it.
    Settings::Set(GameSettings::ControlMethodKey, "steering wheel");
    beforeAwake = [this] { scene->Find("Game")->AddComponent<GameSettings>(); };
    BuildGame();
    Step(1);
    EXPECT_EQ(gm->SelectedControlMethod, game::ControlMethods::Joystick);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "controls.method"));
}

}  // namespace
