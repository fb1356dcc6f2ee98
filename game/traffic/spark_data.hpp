#pragma once
// One pooled impact effect of the traffic manager.
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/fx/particle_system.hpp"

namespace game {

struct SparkData {
    engine::Ref<engine::GameObject> Obj;
    engine::Ref<engine::ParticleSystem> Particle;

    SparkData() = default;
    // Stops the copy's burst (with its children) so the pool starts quiet.
    explicit SparkData(engine::GameObject* InObj) : Obj(InObj) {
        if (!InObj) return;
        Particle = InObj->GetComponent<engine::ParticleSystem>();
        if (Particle) Particle->Stop(true);
    }
};

}  // namespace game
