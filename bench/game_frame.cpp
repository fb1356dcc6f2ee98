// One frame of the headless game in a level: map 0 with its 200 traffic
// cars and the player's vehicle driving, every manager of the game scene,
// the null renderer (culling and visibility) and the null audio device, on
// the deterministic clock. Also the level-enter sequence from the map-start
// button to the in-game screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/render/renderer.hpp"
#include "game/core/screen_manager.hpp"
#include "game/traffic/traffic_lane_manager.hpp"

using namespace engine;

namespace {

struct GameRun {
    std::string data;
    EngineLoop loop{std::make_unique<DeterministicClock>(1.0 / 60.0)};
    InputModule input{std::make_unique<ScriptedInputBackend>()};
    std::unique_ptr<Renderer> renderer = CreateRenderer(true);
    std::unique_ptr<AudioDevice> audio = CreateAudioDevice(true);
    content::GameScene game;

    GameRun() {
        Debug::SetEchoToStderr(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "drive-bench-XXXXXX").string();
        data = mkdtemp(pattern.data()) ? pattern : std::string();
        Application::SetPersistentDataPath(data);
        PlayerPrefs::OpenInMemory();
        Time::Reset();
        Random::InitState(5);
        loop.AddModule(&input);
        loop.AddModule(audio.get());
        loop.AddModule(renderer.get());
        game = content::GameScene::Build();
        loop.SetScene(game.World.get());
        Frames(2);
    }
    ~GameRun() {
        loop.Shutdown();
        loop.SetScene(nullptr);
        game.World.reset();
        loop.RemoveModule(renderer.get());
        loop.RemoveModule(audio.get());
        loop.RemoveModule(&input);
        PlayerPrefs::Close();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop.RunFrame();
    }
    // From the map-start button to the in-game screen; the frames it took.
    int EnterMapZero() {
        content::MenuActions::StartGameMap(0);
        int frames = 0;
        while (!game.Screens->IsIngame() && frames < 600) {
            if (game.Screens->IsScreenActive(game::ScreenManager::ScreenType::ControlSelect))
                content::MenuActions::SelectControls(game::ControlMethods::Joystick);
            loop.RunFrame();
            ++frames;
        }
        return frames;
    }
};

void BM_GameFrameInLevel(benchmark::State& state) {
    GameRun run;
    run.EnterMapZero();
    // Settle: the terrain finishes its spread generation and the cars near
    // the player come into detail.
    run.Frames(1200);
    for (auto _ : state) run.loop.RunFrame();
    state.counters["cars"] = run.game.Traffic.Manager->TotalAIVehicles;
    state.counters["ingame"] = run.game.Screens->IsIngame() ? 1 : 0;
}
BENCHMARK(BM_GameFrameInLevel)->Unit(benchmark::kMicrosecond);

// The level-enter sequence: frames and the one frame that fills the traffic.
void BM_LevelEnter(benchmark::State& state) {
    GameRun run;
    for (auto _ : state) {
        const int frames = run.EnterMapZero();
        state.PauseTiming();
        state.counters["frames"] = frames;
        content::MenuActions::GoMainMenu();
        run.Frames(30);  // the despawn finishes
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelEnter)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
