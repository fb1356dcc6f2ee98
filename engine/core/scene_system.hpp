#pragma once
// A per-scene service the engine loop steps with the scene (the physics
// world, for one). Systems run in the order they were added.
namespace engine {

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One physics step, after every component's FixedUpdate: step the world
    // and deliver its contact events.
    virtual void FixedStep(float /*dt*/) {}
    // Once per frame after LateUpdate, before rendering (interpolation, syncing).
    virtual void LateFrame() {}
};

}  // namespace engine
