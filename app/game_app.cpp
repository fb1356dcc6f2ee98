/*
 * Chooses between a window and a headless run, assembles the engine for it and turns the outcome
 * into the exit code. RunWindowed and RunHeadless differ in clock, input and renderer; both hand
 * their loop to RunScene, which builds the chosen scene, runs it and prints the report. The loop
 * is given plain pointers to modules that live in local variables, so the order of adding,
 * removing and destroying them matters. Callbacks that capture such pointers are cleared after the
 * run for the same reason.
 */
#include "app/game_app.hpp"

#include <cstdio>
#include <memory>
#include <optional>

#include "app/autopilot_run.hpp"
#include "app/frame_time_toggle.hpp"
#include "app/menu_drawn_probe.hpp"
#include "app/screenshot_capture.hpp"
#include "app/screenshot_requests.hpp"
#include "content/demo/demo_scene.hpp"
#include "content/game/game_scene.hpp"
#include "content/traffic/traffic_scene.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/app/headless_runner.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/debug.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/input/sdl_input_backend.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/renderer.hpp"
#include "game/core/fuel_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/diagnostics/log_viewer.hpp"
#include "game/ui/game_settings.hpp"

namespace app {

using namespace engine;

namespace {

// On the headless clock of 1/60 s a frame, 600 frames are 10 simulated seconds.
constexpr long long HeadlessFrames = 600;
constexpr long long ScreenshotFrames = 60;

}  // namespace

int GameApp::Run() {
    Input::keyboardAsJoystick = Settings::GetBool("input.keyboardAsJoystick", true);
    // The capture needs a frame number to wait for. Setting one here also means that a headless
    // game scene no longer turns into an autopilot run by itself, because RunScene makes that
    // choice only when frames is not positive.
    if (!options.screenshot.empty() && options.frames <= 0) {
        Debug::Log("--screenshot without --frames: taking frame " + std::to_string(ScreenshotFrames));
        options.frames = ScreenshotFrames;
    }
    if (!options.headless && Window::DisplayAvailable()) {
        int exitCode = 0;
        // False means that no window opened and nothing has run yet, so falling through to the
        // headless run does not repeat work.
        if (RunWindowed(exitCode)) return exitCode;
        Debug::LogWarning("No window could be opened; running headless");
    }
    return RunHeadless();
}

bool GameApp::RunWindowed(int& exitCode) {
    // The autopilot's demo is the headless run frame for frame, so it keeps the same clock.
    std::unique_ptr<Clock> clock;
    if (options.autopilot)
        clock = std::make_unique<DeterministicClock>(1.0 / 60.0);
    else
        clock = std::make_unique<RealClock>();
    EngineLoop loop(std::move(clock));
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(WindowOptions::FromSettings(), &loop);
    if (!window) return false;

    auto sdlInput = std::make_unique<SdlInputBackend>();
    // Ownership moves into the input module below, but the same backend has to be registered with
    // the window's events now and removed from them later.
    SdlInputBackend* sdlInputPtr = sdlInput.get();
    window->events().AddListener(sdlInputPtr);
    InputModule input(std::move(sdlInput), TiltEmulator::FromSettings());
    // Made while the window's context is current, gone before the window.
    std::unique_ptr<Renderer> renderer = CreateRenderer(false);
    // Set once by hand, because the callback below only hears of later changes.
    renderer->SetViewportSize(window->pixelWidth(), window->pixelHeight());
    window->onResize = [r = renderer.get()](int w, int h) { r->SetViewportSize(w, h); };
    window->onFullscreenToggled = [](bool on) { game::GameSettings::RememberFullscreen(on); };
    FrameTimeToggle frameTimes(*renderer);
    // Window first: its event pump feeds the input module.
    loop.AddModule(window.get());
    loop.AddModule(&input);
    loop.AddModule(&frameTimes);
    // These hooks are static and would outlive the window they point to, so they are emptied again
    // after the run.
    game::GameSettings::Window = {[w = window.get()](bool on) { w->SetFullscreen(on); },
                                  [w = window.get()](int width, int height) { w->SetSize(width, height); }};
    exitCode = RunScene(loop, *renderer, false);
    game::GameSettings::Window = {};
    // The callbacks and the listener are detached while window, renderer and input all still
    // exist. On return the locals are destroyed in reverse order, the renderer before the window.
    window->onResize = nullptr;
    window->onFullscreenToggled = nullptr;
    window->events().RemoveListener(sdlInputPtr);
    // True says only that the window opened; how the run went is in exitCode.
    return true;
}

int GameApp::RunHeadless() {
    EngineLoop loop(std::make_unique<DeterministicClock>(1.0 / 60.0));
    // The autopilot's input; nothing is scripted for the demo scene yet.
    InputModule input(std::make_unique<ScriptedInputBackend>());
    loop.AddModule(&input);
    std::unique_ptr<Renderer> renderer = CreateRenderer(true);
    return RunScene(loop, *renderer, true);
}

int GameApp::RunScene(EngineLoop& loop, Renderer& renderer, bool headless) {
    std::unique_ptr<AudioDevice> audio = CreateAudioDevice(headless);
    loop.AddModule(audio.get());
    loop.AddModule(&renderer);
    // An optional builds the module in place, so the address given to the loop stays valid until
    // the function returns, and an unused one costs no module.
    std::optional<ScreenshotCapture> screenshot;
    if (!options.screenshot.empty()) {
        screenshot.emplace(renderer, options.screenshot, options.frames);
        loop.AddModule(&*screenshot);
    }
    // The diagnostics overlay's screenshots, in a window.
    std::optional<ScreenshotRequests> requests;
    if (!headless) {
        requests.emplace(renderer);
        loop.AddModule(&*requests);
        game::LogViewer::RequestScreenshot = [r = &*requests](const std::string& path) { r->Request(path); };
    }
    auto stats = std::make_shared<content::DemoStats>();
    std::unique_ptr<Scene> scene;
    content::TrafficDemo traffic;
    content::GameScene game;
    AutopilotRun autopilot;
    bool autopiloting = false;
    if (options.scene == "demo") {
        scene = content::BuildDemoScene(stats);
    } else if (options.scene == "game") {
        // Headless without a frame count, the game plays itself: the main job.
        autopiloting = options.autopilot || (headless && options.frames <= 0 && !options.quitAtMenu);
        // Prepare has to come before the seeding below: with --replay, Seed() gives the
        // recording's seed only once the file is loaded. An unreadable recording ends with 2, the
        // same status as a bad command line.
        if (autopiloting && !autopilot.Prepare(options)) return 2;
        // Its progress lines and the warnings stay readable; the whole log is in log.txt.
        if (autopiloting) Debug::SetStderrMinimum(LogType::Warning);
        // The same seed and input give the same run.
        Random::InitState(autopiloting ? autopilot.Seed() : options.seed);
        // Built after the random source is seeded, so that random choices made during the build
        // repeat as well.
        game = content::GameScene::Build();
        // Only the scene itself moves out; the other members of game stay behind for the menu
        // probe and the printed report.
        scene = std::move(game.World);
        if (autopiloting) autopilot.Attach(*scene);
    } else {
        content::TrafficScene built = content::TrafficScene::Build();
        scene = std::move(built.World);
        traffic = built.Demo;
    }
    loop.SetScene(scene.get());
    std::optional<MenuDrawnProbe> menuProbe;
    if (options.quitAtMenu) {
        // Without a screen manager the test stays false, so the probe never reports.
        game::ScreenManager* screens = game.Screens;
        menuProbe.emplace(
            [screens] { return screens && screens->IsScreenActive(game::ScreenManager::ScreenType::Menu); },
            headless ? "headless" : "window");
        loop.AddModule(&*menuProbe);
    }

    // The same report headless and in a window (there on real frame times).
    const long long frames = options.frames > 0 ? options.frames
                             : autopiloting     ? autopilot.FrameLimit()
                                                : (headless || options.quitAtMenu ? HeadlessFrames : 0);
    // A positive --frames wins, then the autopilot's limit, then 600 for headless or
    // --quit-at-menu runs. A plain windowed run passes 0 and lasts until the player quits.
    RunReport report = HeadlessRunner::Run(loop, frames);
    loop.Shutdown();
    if (autopiloting) {
        // Finish reads the autopilot component inside the scene, so it runs before the loop lets
        // go of the scene.
        const int code = autopilot.Finish(report);
        loop.SetScene(nullptr);
        if (menuProbe) loop.RemoveModule(&*menuProbe);
        if (screenshot) loop.RemoveModule(&*screenshot);
        if (requests) loop.RemoveModule(&*requests);
        game::LogViewer::RequestScreenshot = nullptr;
        // The loop belongs to the caller and outlives this function's audio device and optional
        // modules, so they are taken off before they are destroyed.
        loop.RemoveModule(&renderer);
        loop.RemoveModule(audio.get());
        // A missing picture turns even a successful run into 1, including a run that ended before
        // the requested frame.
        return screenshot && !screenshot->saved() ? 1 : code;
    }
    std::printf("DriveGame %s run\n%s", headless ? "headless" : "window", report.ToString().c_str());
    int sounding = 0;
    for (const AudioSource* source : AudioSource::All()) sounding += source->isPlaying() ? 1 : 0;
    // The pointers filled in by the chosen scene decide which summary is printed; the demo is what
    // remains when neither the game nor a traffic manager is set.
    if (game.Game) {
        std::printf(
            "game: map %d, %d traffic cars, %.2f of %.2f miles of fuel, %d objects visible, %d sounds "
            "playing\n",
            game.Game->ActiveMapID(), game.Traffic.Manager ? game.Traffic.Manager->TotalAIVehicles : 0,
            game.Fuel->RemainingFuel(), game.Fuel->MaxFuel, renderer.lastFrameStats().visibleRenderers,
            sounding);
    } else if (traffic.World.Manager) {
        std::printf("traffic: %zu cars, police marker drove %.0f m, %d objects visible, %d sounds playing\n",
                    traffic.World.Manager->CarObjects.size(),
                    traffic.Marker ? traffic.Marker->Distance : 0.0f,
                    renderer.lastFrameStats().visibleRenderers, sounding);
    } else {
        std::printf("demo: %lld updates, %d seconds counted, %d objects visible, %d sounds playing\n",
                    stats->updates, stats->secondsCounted, renderer.lastFrameStats().visibleRenderers,
                    sounding);
    }
    loop.SetScene(nullptr);
    if (menuProbe) loop.RemoveModule(&*menuProbe);
    if (screenshot) loop.RemoveModule(&*screenshot);
    if (requests) loop.RemoveModule(&*requests);
    game::LogViewer::RequestScreenshot = nullptr;
    loop.RemoveModule(&renderer);
    loop.RemoveModule(audio.get());
    // The frames ran out or the app was quit before the menu was drawn, so there is no start-up
    // time to give.
    if (menuProbe && !menuProbe->reported()) return 1;
    return screenshot && !screenshot->saved() ? 1 : 0;
}

}  // namespace app
