#pragma once
// Reference sheet on a vehicle model: the parts the traffic manager needs
// from every traffic car it copies from a template.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace game {
using engine::AudioSource;
using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::Rigidbody;
using engine::Transform;

class AICarHandler;

class VehicleRefData : public Component {
public:
    std::vector<Ref<Transform>> Wheels;
    Ref<AudioSource> HornAudio;
    Ref<GameObject> ColliderObj;
    Ref<AICarHandler> CarHandlerScript;
    Ref<Rigidbody> Body;
    Ref<Transform> HazardLightsOff;
    Ref<Transform> HazardLightsOn;
};

}  // namespace game
