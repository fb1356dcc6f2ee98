#pragma once
// Replays the scene's "Explosion" particle effect every 2 seconds.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class ParticleSystem;
}

namespace game {

class ResetExplosion : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> Explosion;
    float TimeElapsed = 0.0f;

    void Start() override;
    void Update() override;
};

}  // namespace game
