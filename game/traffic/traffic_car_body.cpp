/*
 * Switches a car's rigid body between driven and free motion, and reads or sets where the car is.
 * The state changes do nothing without a body, and a car whose object is gone reads as standing at
 * the origin.
 */
#include "game/traffic/traffic_car_body.hpp"

#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/traffic/car_data.hpp"

namespace game {
using namespace engine;

void TrafficCarBody::SetKinematic(Rigidbody* body, Collisions collisions) {
    if (!body) return;
    body->interpolation = RigidbodyInterpolation::None;
    body->isKinematic = true;
    body->useGravity = false;
    body->detectCollisions = collisions == Collisions::On;
}

void TrafficCarBody::SetPhysical(Rigidbody* body) {
    if (!body) return;
    body->interpolation = RigidbodyInterpolation::None;
    body->isKinematic = false;
    body->useGravity = true;
    body->detectCollisions = true;
}

// Leaves detectCollisions as it was, unlike SetPhysical.
void TrafficCarBody::KnockOff(Rigidbody* body) {
    if (!body) return;
    body->isKinematic = false;
    body->useGravity = true;
    body->interpolation = RigidbodyInterpolation::Interpolate;
}

// The interpolation that KnockOff turned on stays on until SetKinematic or SetPhysical resets it.
void TrafficCarBody::ReturnToLane(Rigidbody* body) {
    if (!body) return;
    body->isKinematic = true;
    body->useGravity = false;
}

void TrafficCarBody::SetDetectCollisions(Rigidbody* body, bool detect) {
    if (body) body->detectCollisions = detect;
}

Vector3 TrafficCarBody::Position(const CarData& car) {
    // The object's pose: physics writes it back after every step, and a
    // teleport written to it reaches the body only at the next step.
    if (GameObject* obj = car.VehicleObj.get()) return obj->transform()->position();
    return Vector3::zero();
}

void TrafficCarBody::Teleport(CarData& car, Vector3 position) {
    if (GameObject* obj = car.VehicleObj.get()) obj->transform()->SetPosition(position);
}

// With a body, Position still gives the old place until the physics step has run; without one the
// new place shows at once.
void TrafficCarBody::Move(CarData& car, Vector3 position) {
    if (Rigidbody* body = car.VehicleBody.get())
        body->MovePosition(position);
    else
        Teleport(car, position);
}

}  // namespace game
