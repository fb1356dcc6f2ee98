#pragma once
// One traffic car, shared by the traffic manager and the car's AICarHandler.
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class Rigidbody;
class AudioSource;
}  // namespace engine

namespace game {
using engine::AudioSource;
using engine::GameObject;
using engine::Ref;
using engine::Rigidbody;
using engine::Transform;
using engine::Vector3;

class AICarHandler;

struct CarData {
    // What the frame reads for every car comes first, so a parked car costs one cache line.
    bool IsOnRoad = true;
    bool IsChangingLane = false;
    bool IsAllowedOffRoadMovement = false;
    float Speed = 0.0f;
    Vector3 LastTargetPosition;
    Vector3 LaneChangePositionOffset;
    // In the template list only this field is used: it is the object copied.
    Ref<GameObject> VehicleObj;
    Ref<Rigidbody> VehicleBody;
    std::vector<Ref<Transform>> Wheels;
    Ref<AudioSource> HornAudio;
    float TimeSinceLastValidRaycast = 0.0f;
    Vector3 RaycastUpVector;
    float LastYPoint = 0.0f;
    float RaycastYPoint = 0.0f;
    float LastYBezierPos = 0.0f;  // recorded, not read
    Ref<AICarHandler> CarHandler;

    CarData() = default;
    explicit CarData(GameObject* InObj) : VehicleObj(InObj) {}
    CarData(GameObject* InObj, std::vector<Ref<Transform>> InWheels, Ref<AudioSource> InHornAudio,
            Ref<Rigidbody> InBody, Ref<AICarHandler> InCarHandler)
        : VehicleObj(InObj),
          VehicleBody(std::move(InBody)),
          Wheels(std::move(InWheels)),
          HornAudio(std::move(InHornAudio)),
          CarHandler(std::move(InCarHandler)) {}
};

}  // namespace game
