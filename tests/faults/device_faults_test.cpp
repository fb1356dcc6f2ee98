// The whole game when devices and timing misbehave: pads plugged and pulled
// in the middle of driving, focus lost at every point of the level-enter
// sequence, the window closed with saves pending, a window shrunk to 1x1 and
// back, and the program started with no display or no sound device. Nothing
// may crash or stick; where the player loses something the game says so.
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../content/game/game_window_fixture.hpp"
#include "../game/ads/ads_fixture.hpp"
#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/joystick_layout.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/traffic/traffic_lane_manager.hpp"
#include "support/enter_map.hpp"

namespace {

using namespace engine;
using namespace testing_support;
using Screen = game::ScreenManager::ScreenType;

// Runs the whole game with a scripted input backend in place of real devices. Tests queue device
// events through script, and the next RunFrames lets the game see them. The loop is given plain
// pointers to the input module and the scene, so TearDown has to take both back before they are
// destroyed.
class DeviceFaultsTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        AudioMixer::Main().Reset();
        auto backend = std::make_unique<ScriptedInputBackend>();
        // The pointer is taken before the move, because backend is null afterwards.
        script = backend.get();
        input = std::make_unique<InputModule>(std::move(backend));
        loop->AddModule(input.get());
    }
    void TearDown() override {
        // The loop must let go of the scene before World is destroyed, or it would keep a pointer
        // to a dead scene.
        loop->SetScene(nullptr);
        game.World.reset();
        loop->RemoveModule(input.get());
        AdsFixture::TearDown();
        AudioMixer::Main().Reset();
    }
    void Build() {
        game = content::GameScene::Build();
        loop->SetScene(game.World.get());
        RunFrames(2);
        Settle();
    }
    // Starts map 0; `each` runs before every frame of the sequence, with its number.
    int EnterMapZero(const std::function<void(int)>& each = {}) {
        content::MenuActions::StartGameMap(0);
        int frame = 0;
        // The limit of 900 frames keeps a stuck sequence from hanging the test; a return value of
        // 900 therefore means the level never came.
        for (; frame < 900 && !game.Screens->IsIngame(); ++frame) {
            // The sequence waits on this screen for a choice, so the helper makes it as soon as
            // the screen is active.
            if (game.Screens->IsScreenActive(Screen::ControlSelect))
                content::MenuActions::SelectControls(game::ControlMethods::Joystick);
            if (each) each(frame);
            RunFrames(1);
        }
        return frame;
    }

    content::GameScene game;
    ScriptedInputBackend* script = nullptr;
    std::unique_ptr<InputModule> input;
};

// No button release and no centred stick is ever scripted here, so each zero reading has to come
// from how the disconnect is handled.
TEST_F(DeviceFaultsTest, PadsPluggedAndPulledWhileDrivingLeaveNoInputHeld) {
    Build();
    EnterMapZero();
    ASSERT_TRUE(game.Screens->IsIngame());
    game::InputManager& pads = *game.Input;

    // Gas held on a pad, then the pad pulled while it is held.
    script->Next().ConnectJoystick("Xbox 360 Controller").JoystickButton(0, 0, true);
    RunFrames(3);
    EXPECT_TRUE(pads.IsControllerActive());
    EXPECT_GT(pads.GetAcceleration(), 0.0f);
    script->Next().DisconnectJoystick(0);
    RunFrames(2);
    EXPECT_EQ(pads.GetAcceleration(), 0.0f) << "the pulled pad's button stays pressed";

    // In and out within one frame, two pads with the first pulled under the
    // second, and a stick held over a pull and a plug into the same slot.
    script->Next().ConnectJoystick("Wireless Controller").JoystickButton(0, 0, true).DisconnectJoystick(0);
    RunFrames(2);
    EXPECT_EQ(pads.GetAcceleration(), 0.0f);
    script->Next().ConnectJoystick("Xbox 360 Controller").ConnectJoystick("Wireless Controller");
    RunFrames(1);
    // The second pad's stick goes fully left in the same batch of events that pulls the first pad,
    // so slot 1 must keep its number while slot 0 empties.
    script->Next().JoystickAxis(1, JoystickLayout::LeftX, -1.0f).DisconnectJoystick(0);
    RunFrames(3);
    EXPECT_EQ(Input::GetJoystickNames()[0], "") << "the pulled slot stays, nameless";
    script->Next().DisconnectJoystick(1).ConnectJoystick("Xbox 360 Controller");
    RunFrames(3);
    EXPECT_EQ(pads.GetHorizontalTurn(), 0.0f) << "the pulled pad's stick still steers";
    RunFrames(30);
    EXPECT_TRUE(game.Screens->IsIngame());
}

TEST_F(DeviceFaultsTest, FocusLostAtAnyPointOfTheLevelEnterStillEntersTheLevelOnce) {
    Build();
    // This run measures the length of the sequence in frames, and the interruption points are
    // taken from it. With 300 frames they would be 0, 1, 100, 150 and 298.
    const int undisturbed = EnterMapZero();
    ASSERT_TRUE(game.Screens->IsIngame());
    content::MenuActions::GoMainMenu();
    RunFrames(30);

    for (int at : {0, 1, undisturbed / 3, undisturbed / 2, undisturbed - 2}) {
        SCOPED_TRACE(testing::Message() << "focus lost at frame " << at);
        const int frames = EnterMapZero([&](int frame) {
            if (frame == at) {
                loop->SendApplicationFocus(false);
                loop->SendApplicationPause(true);
            }
            // Focus comes back 20 frames later, in the reverse order of the loss. The callback
            // runs only while the level is still being entered.
            if (frame == at + 20) {
                loop->SendApplicationPause(false);
                loop->SendApplicationFocus(true);
            }
        });
        EXPECT_LT(frames, 900) << "the level never came";
        RunFrames(30);
        // Losing focus may leave the game on its pause screen, so that counts as having entered
        // too.
        EXPECT_TRUE(game.Screens->IsIngame() || game.Screens->IsScreenActive(Screen::Pause));
        // The count is exact, so a fill that was cut short or added to by a second enter shows up.
        EXPECT_EQ(game.Traffic.Manager->TotalAIVehicles, 200);
        EXPECT_TRUE(game.Player->activeSelf());
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
        content::MenuActions::GoMainMenu();
        RunFrames(30);
        // The menu must have cleared the traffic, so that the next pass starts from nothing and
        // its count of 200 means a fresh fill.
        EXPECT_EQ(game.Traffic.Manager->TotalAIVehicles, 0);
    }
}

TEST_F(DeviceFaultsTest, ClosingTheWindowWithSavesPendingKeepsThem) {
    const std::string store = data->path + "/prefs.db";
    ASSERT_TRUE(PlayerPrefs::Open(store));
    Build();
    game::SaveDataManager::Instance->PlayerSettings.SoundEnabled = false;
    game::SaveDataManager::Instance->PlayerAnalytics.TotalPlays = 41;
    game::SaveDataManager::Instance->SaveData();
    ASSERT_NE(game::IAS_Manager::Instance, nullptr);
    // Builds one entry with one slot and one blank advert, so that the indexes on the next line
    // exist.
    game::IAS_Manager::Instance->advertData = {game::IAS_Manager::AdJsonFileData{{{1, {{}}, 0}}}};
    game::IAS_Manager::Instance->advertData[0].slotInts[0].advert[0].packageName = "com.maker.kept";
    game::IAS_Manager::Instance->SaveIASData(false);  // the deferred save, 200 frames off
    // Five frames are far fewer than the 200 the deferred save waits for, so it is still pending
    // when the program quits.
    RunFrames(5);

    // What the window's close button does: the loop ends and the program leaves.
    Application::Quit();
    // Shutdown comes while the scene and its managers still exist, since the pending advert data
    // lives in them. Destroying World first would leave nothing to save.
    loop->Shutdown();
    loop->SetScene(nullptr);
    game.World.reset();
    PlayerPrefs::Close();

    // The store was closed and is opened again, so the values checked below come from the file and
    // not from memory.
    ASSERT_TRUE(PlayerPrefs::Open(store));
    content::GameScene again = content::GameScene::Build();
    again.Save->LoadData();  // its start step, without a loop that has shut down
    EXPECT_FALSE(again.Save->PlayerSettings.SoundEnabled);
    EXPECT_EQ(again.Save->PlayerAnalytics.TotalPlays, 41);
    EXPECT_NE(PlayerPrefs::GetString("IASAdvertData").size(), 0u);
    auto adverts = game::IAS_Manager::DecodeIASData(PlayerPrefs::GetString("IASAdvertData"));
    ASSERT_TRUE(adverts.has_value());
    EXPECT_EQ((*adverts)[0].slotInts[0].advert[0].packageName, "com.maker.kept");
}

class WindowFaultsTest : public GameWindowFixture {
protected:
    WindowFaultsTest() : GameWindowFixture("window_faults") {}
};

TEST_F(WindowFaultsTest, AWindowShrunkToOnePixelAndBackDrawsTheGameAgain) {
    // Keeps the renderer's viewport in step with the window. The callback holds a plain renderer
    // pointer, so it is cleared at the end of the test.
    window->onResize = [r = renderer.get()](int w, int h) { r->SetViewportSize(w, h); };
    game = content::GameScene::Build();
    loop->SetScene(game.World.get());
    RunFrames(5);
    testing_support::EnterMap(game, 0, 600, [&](int n) { RunFrames(n); });
    ASSERT_TRUE(game.Screens->IsIngame());
    const int width = window->pixelWidth(), height = window->pixelHeight();

    window->SetSize(1, 1);
    // The display may apply a new size some frames after the request, so this waits up to 30
    // frames for it.
    for (int i = 0; i < 30 && window->pixelWidth() != 1; ++i) RunFrames(1);
    EXPECT_EQ(window->pixelWidth(), 1) << "the display did not shrink the window";
    // Lets the game draw for a while at 1x1, where sizes and aspect ratios are at their extreme.
    RunFrames(20);
    window->SetSize(width, height);
    for (int i = 0; i < 30 && window->pixelWidth() != width; ++i) RunFrames(1);
    ASSERT_EQ(window->pixelWidth(), width);
    const DecodedImage shot = Shoot("after_1x1");
    ASSERT_EQ(shot.width, width);
    // Something other than one flat colour: the world and the interface are drawn again.
    bool varied = false;
    // Compares every pixel with the first one; a single difference in red, green or blue is
    // enough.
    for (const Color32& p : shot.pixels)
        varied = varied || p.r != shot.pixels[0].r || p.g != shot.pixels[0].g || p.b != shot.pixels[0].b;
    EXPECT_TRUE(varied);
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
    window->onResize = nullptr;
}

// The real program, with its environment changed.
std::pair<int, std::string> RunGame(const std::string& environment) {
    // Finds the program relative to the test binary: build/tests/some_test leads to
    // build/app/drivegame.
    const auto game =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "drivegame";
    const std::filesystem::path data = testing::TempDir() + "/drive-missing-devices";
    std::filesystem::create_directories(data);
    // The environment text goes in front of the quoted path, so it has to be a command prefix such
    // as "env -u DISPLAY". Standard error is merged in because popen captures only standard
    // output.
    const std::string command = environment + " '" + game.string() +
                                "' --scene game --frames 20 --data-dir '" + data.string() + "' 2>&1";
    std::string output;
    std::FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    // Reads to the end of the output before pclose, so the program cannot block on a full pipe. If
    // popen failed, the loop does not run and the status stays -1.
    for (std::size_t n; p && (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
    const int status = p ? pclose(p) : -1;
    std::filesystem::remove_all(data);
    // A program ended by a signal has no exit code and gives -1, which the callers' check for 0
    // rejects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(MissingDevicesTest, NoDisplayRunsHeadlessAndNoSoundDevicePlaysSilently) {
    const auto [headlessCode, headless] = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(headlessCode, 0) << headless;
    EXPECT_NE(headless.find("DriveGame headless run"), std::string::npos) << headless;

    // The headless half has already been checked here; only the window half needs a display.
    if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display for the window run";
    // ALSOFT_DRIVERS limits OpenAL Soft to the named backends, and none has this name, so no
    // device can be opened.
    const auto [silentCode, silent] = RunGame("env ALSOFT_DRIVERS=no-such-driver");
    EXPECT_EQ(silentCode, 0) << silent;
    EXPECT_NE(silent.find("DriveGame window run"), std::string::npos) << silent;
    EXPECT_NE(silent.find("no output device could be opened; sound is off"), std::string::npos) << silent;
}

}  // namespace
