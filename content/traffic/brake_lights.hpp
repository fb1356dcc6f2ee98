#pragma once
// A traffic car's brake lights: lit while its lane speed falls or it stands
// nearly still, and a moment after, off once it drives on or is knocked off
// the road.
#include "engine/core/component.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/traffic/ai_car_handler.hpp"

namespace content {

class BrakeLights : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> Lamps;
    engine::Ref<game::AICarHandler> Handler;  // its record holds the car's lane speed
    float HoldSeconds = 0.4f;
    float StandingSpeed = 0.3f;  // lane speed (1 is the car's full speed) below which it counts as stopped

    void Update() override;
    bool Lit() const { return lit; }

private:
    float lastSpeed = 0.0f;
    float holdLeft = 0.0f;
    bool lit = false;
};

}  // namespace content
