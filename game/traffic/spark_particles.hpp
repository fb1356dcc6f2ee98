#pragma once
// A short burst of spark shards: the child objects of this one fly out from
// its position and fade by shrinking. Stands in for an engine particle
// system until the engine has one.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/vector3.hpp"

namespace game {

class SparkParticles : public engine::Component {
public:
    float Duration = 0.35f;   // seconds a burst lasts
    float ShardSpeed = 6.0f;  // world units per second at the start
    float Gravity = 9.81f;

    // withChildren also plays bursts on child objects.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool isPlaying() const { return playing; }
    int PlayCount() const { return plays; }

    void Awake() override;
    void Update() override;

private:
    void ShowShards(bool show);
    std::vector<SparkParticles*> ChildBursts() const;

    std::vector<engine::Vector3> shardVelocity;
    float elapsed = 0.0f;
    bool playing = false;
    int plays = 0;
};

}  // namespace game
