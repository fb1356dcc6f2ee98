#pragma once
// One pooled impact effect of the traffic manager.
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "game/traffic/spark_particles.hpp"

namespace game {

struct SparkData {
    engine::Ref<engine::GameObject> Obj;
    engine::Ref<SparkParticles> Particle;

    SparkData() = default;
    // Stops the copy's burst (with its children) so the pool starts quiet.
    explicit SparkData(engine::GameObject* InObj) : Obj(InObj) {
        if (!InObj) return;
        Particle = InObj->GetComponent<SparkParticles>();
        if (Particle) Particle->Stop(true);
    }
};

}  // namespace game
