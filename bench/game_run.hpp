#pragma once
// The whole game scene in one process for benchmarks: every manager, the
// null audio device and either the null renderer or the OpenGL one, on the
// deterministic clock, with a fresh data folder and an in-memory store.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

namespace bench {

struct GameRun {
    std::string data;
    engine::EngineLoop loop{std::make_unique<engine::DeterministicClock>(1.0 / 60.0)};
    engine::InputModule input{std::make_unique<engine::ScriptedInputBackend>()};
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::AudioDevice> audio = engine::CreateAudioDevice(true);
    content::GameScene game;

    // Builds the renderer first (a GL one needs the caller's current context).
    explicit GameRun(bool headless, int width = 1280, int height = 720)
        : renderer(engine::CreateRenderer(headless)) {
        engine::Debug::SetEchoToStderr(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "drive-bench-XXXXXX").string();
        data = mkdtemp(pattern.data()) ? pattern : std::string();
        engine::Application::SetPersistentDataPath(data);
        engine::PlayerPrefs::OpenInMemory();
        engine::Time::Reset();
        engine::Random::InitState(5);
        renderer->SetViewportSize(width, height);
        loop.AddModule(&input);
        loop.AddModule(audio.get());
        loop.AddModule(renderer.get());
    }
    ~GameRun() {
        loop.Shutdown();
        loop.SetScene(nullptr);
        game.World.reset();
        loop.RemoveModule(renderer.get());
        loop.RemoveModule(audio.get());
        loop.RemoveModule(&input);
        engine::PlayerPrefs::Close();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
    void Build() {
        game = content::GameScene::Build();
        loop.SetScene(game.World.get());
    }
    // Frames until the main menu shows (at most 600); the frames it took.
    int UntilMenu() {
        int frames = 0;
        while (!game.Screens->IsScreenActive(game::ScreenManager::ScreenType::Menu) && frames < 600) {
            loop.RunFrame();
            ++frames;
        }
        return frames;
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

// The value (in kB) of one "Name: value kB" line of /proc/self/status.
inline double ProcStatusKb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0) return std::atof(line.c_str() + name.size() + 1);
    return 0.0;
}

// The q-quantile (0..1) of some samples.
inline double Quantile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0.0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k), samples.end());
    return samples[k];
}

}  // namespace bench
