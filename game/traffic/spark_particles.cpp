/*
 * Plays a burst by using this object's children as shards. Play puts them at the centre, gives
 * them random velocities and shows them; Update then moves and shrinks them until Duration has
 * passed, when Stop hides them. The velocities are matched to shards by child index and sized in
 * ShowShards, so a burst has to begin there.
 */
#include "game/traffic/spark_particles.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"

namespace game {
using namespace engine;

void SparkParticles::Awake() {
    ShowShards(false);
}

std::vector<SparkParticles*> SparkParticles::ChildBursts() const {
    std::vector<SparkParticles*> out;
    for (SparkParticles* p : gameObject()->GetComponentsInChildren<SparkParticles>(true))
        if (p != this) out.push_back(p);
    return out;
}

void SparkParticles::ShowShards(bool show) {
    Transform* self = transform();
    int n = self->childCount();
    shardVelocity.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Transform* shard = self->GetChild(i);
        // A child with a burst of its own is no shard of this one; its own component shows and
        // hides what is below it.
        if (shard->gameObject()->GetComponent<SparkParticles>()) continue;
        shard->SetLocalPosition(Vector3::zero());
        shard->SetLocalScale(Vector3::one());
        if (show)
            shardVelocity[static_cast<std::size_t>(i)] =
                Random::onUnitSphere() * ShardSpeed + Vector3::up() * 2.0f;
        shard->gameObject()->SetActive(show);
    }
}

void SparkParticles::Play(bool withChildren) {
    playing = true;
    elapsed = 0.0f;
    ++plays;
    ShowShards(true);
    // ChildBursts covers the children already, so they are told not to pass the call on.
    if (withChildren)
        for (SparkParticles* p : ChildBursts()) p->Play(false);
}

void SparkParticles::Stop(bool withChildren) {
    playing = false;
    ShowShards(false);
    if (withChildren)
        for (SparkParticles* p : ChildBursts()) p->Stop(false);
}

void SparkParticles::Update() {
    if (!playing) return;
    float dt = Time::deltaTime();
    elapsed += dt;
    if (elapsed >= Duration) {
        Stop(false);
        return;
    }
    // Scale falls evenly with time: 0.07 s into a 0.35 s burst it is 0.8.
    float shrink = 1.0f - elapsed / Duration;
    Transform* self = transform();
    // The second bound leaves out children added since the velocities were last sized.
    for (int i = 0; i < self->childCount() && i < static_cast<int>(shardVelocity.size()); ++i) {
        Transform* shard = self->GetChild(i);
        if (!shard->gameObject()->activeSelf()) continue;
        Vector3& v = shardVelocity[static_cast<std::size_t>(i)];
        v.y -= Gravity * dt;
        shard->SetLocalPosition(shard->localPosition() + v * dt);
        shard->SetLocalScale(Vector3::one() * shrink);
    }
}

}  // namespace game
