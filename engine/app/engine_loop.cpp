#include "engine/app/engine_loop.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/main_thread_dispatcher.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"

namespace engine {

EngineLoop::EngineLoop(std::unique_ptr<Clock> clock) : frameClock(std::move(clock)) {
    if (!frameClock) frameClock = std::make_unique<DeterministicClock>();
}

EngineLoop::~EngineLoop() = default;

void EngineLoop::SetScene(Scene* scene) {
    current = scene;
    Scene::SetActive(scene);
    Time::Mutable().levelLoadTime = Time::Mutable().time;
    accumulator = 0.0;
}

void EngineLoop::AddModule(EngineModule* module) {
    if (module && std::find(modules.begin(), modules.end(), module) == modules.end())
        modules.push_back(module);
}

void EngineLoop::RemoveModule(EngineModule* module) {
    modules.erase(std::remove(modules.begin(), modules.end(), module), modules.end());
}

void EngineLoop::SetFrameObserver(std::function<void(double)> o) {
    observer = std::move(o);
}

// Frame order, written once:
//   1. time: the clock gives the frame's real duration; deltaTime is that,
//      capped by maximumDeltaTime, times timeScale
//   2. input: every module's BeginFrame (window events, devices)
//   3. Start for components that have not started
//   4. physics steps, as many as the accumulator holds (before the first,
//      the scene systems put bodies drawn between steps back at their
//      physics poses), each: FixedUpdate -> the physics world step and its
//      collision/trigger events (scene systems) -> routines waiting for the
//      physics step
//   5. the main-thread dispatcher queue (actions posted since the last drain)
//   6. Start for components created since, then Update
//   7. routines waiting a frame, frames, seconds, real seconds or a condition
//   8. the scene systems' poses for the frame (interpolated bodies), then
//      LateUpdate, so followers read what will be drawn
//   9. render: every module's Render (visibility callbacks, camera effects)
//  10. routines waiting for the end of the frame
//  11. deferred destroys, then every module's EndFrame
void EngineLoop::RunFrame() {
    Time::State& t = Time::Mutable();
    double dt = frameClock->BeginFrame();
    t.realtime = frameClock->Now();
    t.unscaledDeltaTime = static_cast<float>(dt);
    t.unscaledTime += dt;
    double scaled = std::min(dt, static_cast<double>(t.maximumDeltaTime)) * t.timeScale;
    t.deltaTime = static_cast<float>(scaled);
    t.smoothDeltaTime = t.frameCount == 0 ? t.deltaTime : t.smoothDeltaTime * 0.8f + t.deltaTime * 0.2f;
    t.time += scaled;
    ++t.frameCount;

    for (EngineModule* m : modules) m->BeginFrame();

    Scene* scene = current;
    if (scene) {
        scene->RunPendingStarts();
        accumulator += scaled;
        const double step = t.fixedDeltaTime;
        // A tiny tolerance keeps float rounding from dropping a step.
        if (accumulator + 1e-7 >= step) scene->BeforeFixedStepsSystems();
        while (accumulator + 1e-7 >= step) {
            accumulator -= step;
            t.fixedTime += step;
            t.inFixedStep = true;
            scene->FixedUpdate();
            scene->StepSystems(t.fixedDeltaTime);
            scene->Routines().RunPhase(RoutinePhase::FixedUpdate);
            t.inFixedStep = false;
        }
        if (accumulator < 0.0) accumulator = 0.0;
    }

    MainThreadDispatcher::Drain();

    if (scene) {
        scene->RunPendingStarts();
        scene->Update();
        scene->Routines().RunPhase(RoutinePhase::Update);
        scene->PreLateUpdateSystems();
        scene->LateUpdate();
        for (EngineModule* m : modules) m->Render(*scene);
        scene->Routines().RunPhase(RoutinePhase::EndOfFrame);
        scene->ProcessDestroys();
    }
    for (EngineModule* m : modules) m->EndFrame();
}

bool EngineLoop::QuitRequested() const {
    return quitRequested || Application::IsQuitRequested();
}

long long EngineLoop::Run(long long frames) {
    long long count = 0;
    while (!QuitRequested() && (frames <= 0 || count < frames)) {
        auto start = std::chrono::steady_clock::now();
        RunFrame();
        ++count;
        frameClock->EndFrame(targetFrameRate > 0 ? targetFrameRate : Application::targetFrameRate);
        if (observer) {
            observer(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    return count;
}

void EngineLoop::SendApplicationFocus(bool hasFocus) {
    if (current) current->BroadcastApplicationFocus(hasFocus);
}

void EngineLoop::SendApplicationPause(bool paused) {
    if (paused == pausedSent) return;
    pausedSent = paused;
    if (current) current->BroadcastApplicationPause(paused);
}

void EngineLoop::Shutdown() {
    if (shutDown) return;
    shutDown = true;
    if (current) current->BroadcastApplicationQuit();
    // The original engine saves preferences when the application quits.
    PlayerPrefs::Save();
    for (EngineModule* m : modules) m->Shutdown();
}

}  // namespace engine
