#pragma once
// The wheel update of one body per physics step: a ray along each suspension,
// an implicit spring-damper carrying the sprung mass, and tyre friction solved
// as velocity rows whose limits come from the slip curves times the tyre load.
#include "engine/physics/physics.hpp"

namespace engine {

class PhysicsWorld;
class Rigidbody;
class WheelCollider;

class WheelVehicle {
public:
    static void Update(PhysicsWorld& world, Rigidbody& body, float h);
    static void DrawDebug(const WheelCollider& wheel, const Physics::DebugLine& draw);
    // Minimum-norm split of the body's mass over its wheels that balances about the centre of mass.
    static void ComputeSprungMasses(Rigidbody& body);
    // A disabled wheel: no contact, no spin.
    static void ResetWheel(WheelCollider& wheel);
};

}  // namespace engine
