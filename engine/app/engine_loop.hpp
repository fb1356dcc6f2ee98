#pragma once
// Runs frames of the active scene.
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/engine_module.hpp"
#include "engine/core/clock.hpp"

namespace engine {

class Scene;

class EngineLoop {
public:
    explicit EngineLoop(std::unique_ptr<Clock> clock = std::make_unique<DeterministicClock>());
    ~EngineLoop();

    // The scene that runs; its load time restarts timeSinceLevelLoad. Not owned.
    void SetScene(Scene* scene);
    Scene* scene() const { return current; }
    // Modules are pumped in the order they were added. Not owned.
    void AddModule(EngineModule* module);
    void RemoveModule(EngineModule* module);
    Clock& clock() { return *frameClock; }

    void RunFrame();
    // Runs until quit is requested, or for `frames` frames when positive.
    // Returns the number of frames run.
    long long Run(long long frames = 0);
    // Runs once after each frame (the headless runner measures with it).
    void SetFrameObserver(std::function<void(double frameWallSeconds)> observer);

    // Application events; they reach every active component.
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);
    // Asks the loop to stop after the current frame.
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const;
    // OnApplicationQuit to the scene, preferences saved, modules shut down.
    // Quit comes from RequestQuit or Application::Quit.
    void Shutdown();

    // Overrides Application::targetFrameRate when positive.
    int targetFrameRate = -1;

private:
    std::unique_ptr<Clock> frameClock;
    Scene* current = nullptr;
    std::vector<EngineModule*> modules;
    std::function<void(double)> observer;
    double accumulator = 0.0;
    bool quitRequested = false;
    bool shutDown = false;
    bool pausedSent = false;
};

}  // namespace engine
