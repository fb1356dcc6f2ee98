// The long soak: the whole headless game for hours of game time, in turns of
// the autopilot and of a seeded random player that presses every control,
// plugs pads in and out, touches the screen, works every button action
// (every screen, into and out of both maps) and quits the level now and then.
// Every ten game minutes one line: game time, mode, resident memory, the
// advert textures kept, error lines logged. Run under the debug preset
// (AddressSanitizer and UndefinedBehaviorSanitizer) by scripts/soak.
//
//   soak_run HOURS SEED [TURN_MINUTES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/game/game_scene.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/joystick_layout.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/renderer.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/autopilot/autopilot.hpp"
#include "game/ui/button_handler.hpp"

namespace {

using namespace engine;
using Action = game::ButtonHandler::ButtonType;

// Scans /proc/self/status for its VmRSS line, which Linux gives in kB. atof skips the padding
// after the colon and stops at the unit, so a figure of 204800 kB comes back as 200.0. Gives 0
// when the file can't be read or has no such line.
double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// A player who does anything at all, a few times a second.
class RandomPlayer {
public:
    // The same seed replays the same choices. Each draw comes from one generator, so adding or
    // removing a draw changes everything after it for a given seed.
    RandomPlayer(ScriptedInputBackend& script, std::uint32_t seed) : script(script), random(seed) {}

    // The four draws are independent, so one frame may bring several kinds of input or none. At 60
    // frames a second this averages 9 keys, 1.2 pad events, 3 touches and 0.6 button actions a
    // second. The first three go into the script; ButtonAction acts at once, outside the loop's
    // frame.
    void Frame() {
        if (Chance(0.15)) Key();
        if (Chance(0.02)) Pad();
        if (Chance(0.05)) Touch();
        if (Chance(0.01)) ButtonAction();
    }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
    // Both bounds of the distribution are inclusive, hence n - 1: Pick(3) gives 0, 1 or 2. n must
    // be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    void Key() {
        static const KeyCode keys[] = {
            KeyCode::W,         KeyCode::A,         KeyCode::S,          KeyCode::D,     KeyCode::UpArrow,
            KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Space, KeyCode::Escape,
            KeyCode::Return,    KeyCode::H,         KeyCode::R,          KeyCode::F,     KeyCode::E,
            KeyCode::Q,         KeyCode::LeftShift, KeyCode::Backspace,  KeyCode::Tab,   KeyCode::C};
        const KeyCode key = keys[Pick(static_cast<int>(std::size(keys)))];
        // The state is drawn without regard to earlier ones, so a key may get the same state twice
        // running or keep one for many frames.
        script.Next().Key(key, Chance(0.6));
    }
    void Pad() {
        const int slots = 2;
        const int slot = Pick(slots);
        // Cases 2 and 3 share a body, which gives buttons two draws in five and the other events
        // one each. The slot isn't checked against the pads connected, so events may name an empty
        // one.
        switch (Pick(5)) {
            case 0:
                script.Next().ConnectJoystick(Chance(0.5) ? "Xbox 360 Controller" : "Wireless Controller");
                break;
            case 1:
                script.Next().DisconnectJoystick(slot);
                break;
            case 2:
            case 3:
                script.Next().JoystickButton(slot, Pick(16), Chance(0.5));
                break;
            default:
                script.Next().JoystickAxis(slot, Pick(6),
                                           std::uniform_real_distribution<float>(-1, 1)(random));
                break;
        }
    }
    void Touch() {
        const int finger = Pick(3);
        const Vector2 at{static_cast<float>(Pick(1280)), static_cast<float>(Pick(720))};
        // No finger's state is remembered, so a move or an up may come with no down before it.
        switch (Pick(4)) {
            case 0:
                script.Next().TouchDown(finger, at);
                break;
            case 1:
                script.Next().TouchMove(finger, at);
                break;
            case 2:
                script.Next().TouchUp(finger, at);
                break;
            default:
                script.Next().MouseMove(at).MouseButton(0, Chance(0.5));
                break;
        }
    }
    void ButtonAction() {
        // Every action but the two that leave for a store page and the quit.
        for (;;) {
            // The enum is taken to run without gaps from 0 to this last action. An action added
            // after it would not be drawn until the bound is moved. Excluded actions are drawn
            // again, which leaves the others equally likely.
            const auto action =
                static_cast<Action>(Pick(static_cast<int>(Action::AdPersonalisationTogglePreferences) + 1));
            if (action == Action::MoreGames || action == Action::BackscreenRate ||
                action == Action::BackscreenQuit)
                continue;
            // Written before the press, so if the action crashes the last trace line names it.
            if (std::getenv("DRIVE_SOAK_TRACE"))
                std::fprintf(stderr, "frame %lld: button action %d\n", Time::frameCount(),
                             static_cast<int>(action));
            game::ButtonHandler::Press(action);
            return;
        }
    }

    // Not owned: the backend must outlive the player.
    ScriptedInputBackend& script;
    std::mt19937 random;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s HOURS SEED [TURN_MINUTES]\n", argv[0]);
        return 2;
    }
    const double hours = std::atof(argv[1]);
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const double turnMinutes = argc > 3 ? std::atof(argv[3]) : 10.0;

    // mkdtemp replaces the X's in place, so it needs a writable string, and pattern then holds the
    // new directory's name. Each run thus has its own preferences and log.
    std::string pattern = (std::filesystem::temp_directory_path() / "drive-soak-XXXXXX").string();
    const std::string data = mkdtemp(pattern.data()) ? pattern : std::string();
    Application::SetPersistentDataPath(data);
    // Swallows links the game tries to open, so no browser starts during the run.
    Application::SetUrlOpener([](const std::string&) {});
    Settings::Set("ias.server", "");  // no advert server in a soak
    Debug::SetEchoToStderr(false);
    Debug::SetLogFile(data + "/soak.log");
    PlayerPrefs::Open(data + "/prefs.db");
    Random::InitState(seed);

    // Each frame advances game time by a fixed 1/60 s however long it really takes, so the hours
    // asked for are counted in frames.
    EngineLoop loop(std::make_unique<DeterministicClock>(1.0 / 60.0));
    auto backend = std::make_unique<ScriptedInputBackend>();
    // Taken before the move: ownership passes to the input module, but the backend object stays
    // where it is and the reference remains good.
    ScriptedInputBackend& script = *backend;
    InputModule input(std::move(backend));
    std::unique_ptr<Renderer> renderer = CreateRenderer(true);
    std::unique_ptr<AudioDevice> audio = CreateAudioDevice(true);
    loop.AddModule(&input);
    loop.AddModule(audio.get());
    loop.AddModule(renderer.get());
    content::GameScene game = content::GameScene::Build();
    loop.SetScene(game.World.get());

    // Gives the player a different seed from the one passed to Random. The unsigned arithmetic may
    // wrap, which is harmless.
    RandomPlayer player(script, seed * 7919u + 1u);
    // 60 frames a second for 60 seconds, which must agree with the clock's step above. Half an
    // hour is then 108000 frames.
    const long long framesPerMinute = 60 * 60;
    const long long totalFrames = static_cast<long long>(hours * 60.0 * framesPerMinute);
    const long long turnFrames = static_cast<long long>(turnMinutes * framesPerMinute);
    GameObject* pilot = nullptr;
    std::size_t errorsSeen = 0;
    // Frame 0 starts a turn and raises this to 0, so the autopilot goes first. Even turns are its
    // own, odd ones the random player's.
    int turn = -1;
    const auto wallStart = std::chrono::steady_clock::now();
    std::printf("soak: %.2f hours of game time, seed %u, turns of %.1f minutes\n", hours, seed, turnMinutes);
    std::fflush(stdout);
    for (long long frame = 0; frame < totalFrames; ++frame) {
        if (frame % turnFrames == 0) {
            ++turn;
            if (pilot) Object::DestroyImmediate(pilot), pilot = nullptr;
            if (turn % 2 == 0) {
                pilot = game.World->CreateGameObject("Autopilot");
                // Kept inactive until its fields are set, so the autopilot doesn't run with
                // default values.
                pilot->SetActive(false);
                auto* autopilot = pilot->AddComponent<game::Autopilot>();
                // Differs from turn to turn, so the autopilot's turns aren't repeats: seed 7 gives
                // 7, 9, 11.
                autopilot->Seed = seed + static_cast<std::uint32_t>(turn);
                autopilot->Minutes = turnMinutes;
                autopilot->Progress = [](const std::string&) {};
                pilot->SetActive(true);
            }
        }
        if (turn % 2 == 1) player.Frame();
        loop.RunFrame();
        Application::ClearQuitRequest();  // the autopilot quits at its end; the soak goes on
        // Counted and then cleared every frame, so no error is counted twice and the capture
        // doesn't grow over the hours.
        errorsSeen += Debug::CaptureCount(LogType::Error);
        Debug::ClearCapture();
        // frame counts from 0, so the first report comes after frame 35999, as minute 10.
        if ((frame + 1) % (10 * framesPerMinute) == 0) {
            const auto textures =
                game::IAS_Manager::Instance ? game::IAS_Manager::Instance->advertTextures.size() : 0;
            std::printf(
                "minute %lld: %s, resident %.1f MB, advert textures %zu, error lines %zu, wall %.0f s\n",
                (frame + 1) / framesPerMinute, turn % 2 == 0 ? "autopilot" : "random player", ResidentMb(),
                textures, errorsSeen,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
            std::fflush(stdout);
        }
    }
    // The pilot goes while its world still exists, and the loop lets go of the scene before the
    // world is freed. The modules are removed by hand because loop, declared first, is destroyed
    // after them and holds only plain pointers.
    if (pilot) Object::DestroyImmediate(pilot);
    loop.Shutdown();
    loop.SetScene(nullptr);
    game.World.reset();
    loop.RemoveModule(renderer.get());
    loop.RemoveModule(audio.get());
    loop.RemoveModule(&input);
    PlayerPrefs::Close();
    std::printf("soak: done, %lld frames, error lines %zu (log %s/soak.log)\n", totalFrames, errorsSeen,
                data.c_str());
    return 0;
}
