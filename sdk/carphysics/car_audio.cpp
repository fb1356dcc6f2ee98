/*
 * Derives the car's continuous sounds from the controller on every update and plays a one-shot on
 * hard collisions. Engine, tyre and wind go through one helper that sets pitch and volume and
 * restarts a stopped source. Without a controller, or when playing is not allowed, the update
 * stops all four sources instead.
 */
#include "sdk/carphysics/car_audio.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "sdk/carphysics/car_controller.hpp"

namespace sdk {

using engine::Mathf;

namespace {
void Loop(engine::AudioSource* source, float pitch, float volume) {
    if (!source) return;
    source->pitch = pitch;
    source->volume = volume;
    if (!source->isPlaying()) {
        source->loop = true;
        source->Play();
    }
}
}  // namespace

void CarAudio::Awake() {
    controller = gameObject()->GetComponent<CarController>();
}

void CarAudio::StopAll() {
    for (engine::AudioSource* s : {EngineSound.get(), TyreSound.get(), WindSound.get(), ImpactSound.get()})
        if (s && s->isPlaying()) s->Stop();
}

void CarAudio::OnDisable() {
    StopAll();
}

void CarAudio::Update() {
    if (!controller || !IsPlayingAllowed()) {
        StopAll();
        return;
    }
    const CarController& car = *controller;
    const float load = Mathf::InverseLerp(car.IdleRpm, car.MaxRpm, car.EngineRpm());
    // Throttle is negative in reverse, so its size sets the volume: 0.35 when coasting, 1.0 at
    // full throttle either way.
    Loop(EngineSound.get(), Mathf::Lerp(MinEnginePitch, MaxEnginePitch, load),
         0.35f + 0.65f * std::fabs(car.ThrottleInput()));

    float slip = 0.0f;
    for (const engine::Ref<engine::WheelCollider>& wheel : car.Wheels) {
        engine::WheelHit hit;
        if (!wheel || !wheel->GetGroundHit(hit)) continue;
        // Only slip beyond normal grip counts, and the worst wheel decides. Forward slip 0.6 and
        // sideways slip 0.35 leave 0.3 and 0.1, so the squeal plays at volume 0.6.
        slip = std::max({slip, std::fabs(hit.forwardSlip) - 0.3f, std::fabs(hit.sidewaysSlip) - 0.25f});
    }
    Loop(TyreSound.get(), 1.0f, Mathf::Clamp01(slip * 2.0f));
    const float speed = std::fabs(car.ForwardSpeed());
    // With the default WindFullSpeed, 25 m/s gives pitch 1.0 and volume 0.5.
    Loop(WindSound.get(), 0.8f + 0.4f * Mathf::Clamp01(speed / WindFullSpeed),
         Mathf::Clamp01(speed / WindFullSpeed));
}

void CarAudio::OnCollisionEnter(const engine::Collision& collision) {
    if (!ImpactSound || !IsPlayingAllowed()) return;
    const float speed = collision.relativeVelocity.magnitude();
    if (speed < MinImpactSpeed) return;
    // The 0.2 floor keeps the lightest counted hit audible; with the defaults, 11 m/s is halfway
    // and plays at 0.6.
    ImpactSound->PlayOneShot(ImpactSound->clip,
                             Mathf::InverseLerp(MinImpactSpeed, FullImpactSpeed, speed) * 0.8f + 0.2f);
}

}  // namespace sdk
