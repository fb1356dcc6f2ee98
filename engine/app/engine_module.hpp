#pragma once
// An engine-wide service pumped by the engine loop: the window and its
// events, raw input, the renderer, audio. Each has a real and a headless
// implementation behind the same interface.
namespace engine {

class Scene;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Start of a frame: poll the platform's events and input devices.
    virtual void BeginFrame() {}
    // After LateUpdate: draw the scene (visibility callbacks, camera effects).
    virtual void Render(Scene& /*scene*/) {}
    // After the end-of-frame routines, once the frame is complete.
    virtual void EndFrame() {}
    // The loop is stopping (quit or the end of a headless run).
    virtual void Shutdown() {}
};

}  // namespace engine
