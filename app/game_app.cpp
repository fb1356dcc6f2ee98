#include "app/game_app.hpp"

#include <cstdio>
#include <memory>

#include "app/frame_time_display.hpp"
#include "content/demo/demo_scene.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/app/headless_runner.hpp"
#include "engine/core/debug.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/input/sdl_input_backend.hpp"
#include "engine/platform/sdl_window.hpp"

namespace app {

using namespace engine;

namespace {

constexpr long long HeadlessFrames = 600;

}  // namespace

int GameApp::Run() {
    if (!options.headless && Window::DisplayAvailable()) {
        int exitCode = 0;
        if (RunWindowed(exitCode)) return exitCode;
        Debug::LogWarning("No window could be opened; running headless");
    }
    return RunHeadless();
}

bool GameApp::RunWindowed(int& exitCode) {
    EngineLoop loop(std::make_unique<RealClock>());
    WindowOptions windowOptions = WindowOptions::FromSettings();
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(windowOptions, &loop);
    if (!window) return false;

    auto sdlInput = std::make_unique<SdlInputBackend>();
    SdlInputBackend* sdlInputPtr = sdlInput.get();
    window->events().AddListener(sdlInputPtr);
    InputModule input(std::move(sdlInput), TiltEmulator::FromSettings());
    FrameTimeDisplay frameTimes(*window, windowOptions.title);
    // Window first: its event pump feeds the input module.
    loop.AddModule(window.get());
    loop.AddModule(&input);
    loop.AddModule(&frameTimes);

    auto stats = std::make_shared<content::DemoStats>();
    auto scene = content::BuildDemoScene(stats);
    loop.SetScene(scene.get());
    if (!options.screenshot.empty()) {
        Debug::LogError("--screenshot: no renderer in this build to take it");
        exitCode = 1;
    }
    long long frames = loop.Run(options.frames > 0 ? options.frames : 0);
    loop.Shutdown();
    window->events().RemoveListener(sdlInputPtr);
    std::printf("DriveGame: %lld frames in a window\n", frames);
    return true;
}

int GameApp::RunHeadless() {
    EngineLoop loop(std::make_unique<DeterministicClock>(1.0 / 60.0));
    // The autopilot's input; nothing is scripted for the demo scene yet.
    InputModule input(std::make_unique<ScriptedInputBackend>());
    loop.AddModule(&input);
    auto stats = std::make_shared<content::DemoStats>();
    auto scene = content::BuildDemoScene(stats);
    loop.SetScene(scene.get());
    int exitCode = 0;
    if (!options.screenshot.empty()) {
        Debug::LogError("--screenshot needs a window; headless runs draw nothing");
        exitCode = 1;
    }
    RunReport report = HeadlessRunner::Run(loop, options.frames > 0 ? options.frames : HeadlessFrames);
    loop.Shutdown();
    std::printf("DriveGame headless run\n%s", report.ToString().c_str());
    std::printf("demo: %lld updates, %d seconds counted\n", stats->updates, stats->secondsCounted);
    return exitCode;
}

}  // namespace app
