#pragma once
// On every traffic car: reacts to the car being hit (leaving its lane as a
// free body, or sparks and an impact sound) and switches and blinks its
// hazard-light models.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class Rigidbody;
}

namespace game {
using engine::Collision;
using engine::Component;
using engine::Ref;
using engine::Rigidbody;
using engine::Transform;
using engine::Vector3;

struct CarData;

class AICarHandler : public Component {
public:
    static constexpr float BlinkInterval = 0.5f;

    Ref<Rigidbody> SelfBody;
    CarData* SelfCarData = nullptr;  // owned by the traffic manager
    bool IsHazardLightsEnabled = false;
    Ref<Transform> HazardLights_Enabled;
    Ref<Transform> HazardLights_Disabled;
    bool IsHLEnabled = false;  // blink phase
    Vector3 HLMovedPos{0.0f, -10000.0f, 0.0f};
    Vector3 HLOrigPos;
    float TimeSinceHLChange = 0.0f;
    Vector3 LastVelocity;
    Vector3 LastAngularVelocity;
    float ImpactCooldown = 0.0f;  // collisions are ignored while above 0

    void Setup(Rigidbody* NewBody, CarData* NewCarData, Transform* InHazardLightsOff,
               Transform* InHazardLightsOn);
    void SetHazardLights(bool DoEnable);
    void UpdateHazardLights();

    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void PlayImpact(const Collision& collision);
    // Only a car whose lights are on (or still showing a blink) needs its frame call.
    void RefreshFrameWork();
};

}  // namespace game
