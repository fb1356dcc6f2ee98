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

// What the traffic frame reads and writes for every car, of every car together: with 10 000 cars one
// line of each record was the frame's largest cost in cache misses.
struct CarFrameState {
    float Speed = 0.0f;
    bool IsOnRoad = true;
    bool IsChangingLane = false;
};

// A field of CarFrameState on the record. A record in CarRecords keeps the value in the records' frame
// state; a record anywhere else keeps it in place. It reads and writes like the value either way, and a
// copy of it is a value of its own.
template <class T>
class CarFrameField {
public:
    CarFrameField(T value = T{}) : own(value) {}
    CarFrameField(const CarFrameField& other) : own(other) {}
    CarFrameField& operator=(const CarFrameField& other) { return *this = static_cast<T>(other); }
    CarFrameField& operator=(T value) {
        (at ? *at : own) = value;
        return *this;
    }
    operator T() const { return at ? *at : own; }
    // From now on the value is kept in `slot`.
    void KeepIn(T* slot) {
        *slot = *this;
        at = slot;
    }

private:
    T own;
    T* at = nullptr;
};

struct CarData {
    CarFrameField<bool> IsOnRoad = true;
    CarFrameField<bool> IsChangingLane = false;
    CarFrameField<float> Speed = 0.0f;
    bool IsAllowedOffRoadMovement = false;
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
