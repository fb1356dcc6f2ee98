// The open-air look both driving scenes share: a sky that deepens from the
// horizon's haze upward, distance fog in that haze, a warm sun, a bright
// shade, shadows on the higher graphics tiers, and the main camera that
// hears the world.
#pragma once

#include "engine/core/component.hpp"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace content {

// On the sun: shadows from tier 1 up (nearer on tier 1), none on tier 0 and
// none in the menu's high view; follows a tier changed while playing.
class ShadowsByTier : public engine::Component {
public:
    void Update() override;

private:
    int seenTier = -1;
    bool seenMenu = false;
};

class OutdoorView {
public:
    // Sets the fog and sky, adds the sun and a "Main Camera" with a listener; returns the camera.
    static engine::Camera* Add(engine::Scene& scene);
};

}  // namespace content
