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
    // Once per frame before the first FixedUpdate of its physics steps (none
    // in a frame without a step): a body drawn between two steps is put back
    // at its physics pose, so FixedUpdate works on that.
    virtual void BeforeFixedSteps() {}
    // Once per frame after Update and its routines, before LateUpdate, so
    // followers read the poses that will be drawn (interpolation).
    virtual void PreLateUpdate() {}
};

}  // namespace engine
