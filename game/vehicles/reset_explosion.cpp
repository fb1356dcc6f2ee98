/*
 * Looks the effect up once at start, then adds up frame time and replays it whenever the sum
 * passes the limit. Without the effect, the timer simply restarts.
 */
#include "game/vehicles/reset_explosion.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/fx/particle_system.hpp"

namespace game {

void ResetExplosion::Start() {
    if (engine::GameObject* found = engine::GameObject::Find("Explosion"))
        Explosion = found->GetComponent<engine::ParticleSystem>();
}

void ResetExplosion::Update() {
    TimeElapsed += engine::Time::deltaTime();
    if (TimeElapsed <= 2.0f) return;
    TimeElapsed = 0.0f;
    if (Explosion) Explosion->Play();
}

}  // namespace game
