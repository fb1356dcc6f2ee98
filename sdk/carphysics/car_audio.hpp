#pragma once
// The car's sound: the engine note pitched by rpm and louder under
// throttle, tyre squeal rising with slip, wind rising with speed, and a
// thud on impacts. It sounds only while `PlayWhen` answers true (no
// condition: always) and stops all four otherwise. It also carries the
// three siren sources, which the game plays and stops itself.
#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class AudioSource;
}

namespace sdk {

class CarController;

class CarAudio : public engine::Component {
public:
    engine::Ref<engine::AudioSource> EngineSound;  // looping
    engine::Ref<engine::AudioSource> TyreSound;    // looping
    engine::Ref<engine::AudioSource> WindSound;    // looping
    engine::Ref<engine::AudioSource> ImpactSound;  // one-shots
    engine::Ref<engine::AudioSource> StingerSiren, WailSiren, YelpSiren;
    std::function<bool()> PlayWhen;

    float MinEnginePitch = 0.8f;
    float MaxEnginePitch = 2.0f;
    float WindFullSpeed = 50.0f;  // m/s
    float MinImpactSpeed = 2.0f;  // m/s of relative velocity
    float FullImpactSpeed = 20.0f;

    bool IsPlayingAllowed() const { return !PlayWhen || PlayWhen(); }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void StopAll();
    engine::Ref<CarController> controller;
};

}  // namespace sdk
