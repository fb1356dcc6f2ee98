// The open-air look both driving scenes share: distance fog in the sky's
// colour, a low sun casting shadows, and the main camera that hears the world.
#pragma once

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace content {

class OutdoorView {
public:
    // Sets the fog, adds the sun and a "Main Camera" with a listener; returns the camera.
    static engine::Camera* Add(engine::Scene& scene);
};

}  // namespace content
