#pragma once
// The body states a traffic car moves between, in one place: parked and
// on-road cars are kinematic, hit cars are free physical bodies. A car
// without a rigid body is moved through its transform.
#include "engine/math/vector3.hpp"

namespace engine {
class Rigidbody;
}

namespace game {

struct CarData;

struct TrafficCarBody {
    enum class Collisions { Off, On };
    // Kinematic, no gravity, no interpolation; colliding or not, as given
    // (parked cars far away pass through everything).
    static void SetKinematic(engine::Rigidbody* body, Collisions collisions);
    // Dynamic with gravity and collisions, no interpolation (a hit car near the player).
    static void SetPhysical(engine::Rigidbody* body);
    // Dynamic with gravity and interpolation: the moment a car is knocked off its lane.
    static void KnockOff(engine::Rigidbody* body);
    // Kinematic without gravity, other settings kept: a hit car put back on its lane.
    static void ReturnToLane(engine::Rigidbody* body);
    static void SetDetectCollisions(engine::Rigidbody* body, bool detect);

    // Where the car is: its object's position.
    static engine::Vector3 Position(const CarData& car);
    // Placed at once, without a swept move.
    static void Teleport(CarData& car, engine::Vector3 position);
    // Reaches the position during the next physics step, pushing what it meets.
    static void Move(CarData& car, engine::Vector3 position);
};

}  // namespace game
