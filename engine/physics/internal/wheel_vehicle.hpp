#pragma once
// The wheel update of one body per physics step: a ray along each suspension,
// an implicit spring-damper carrying the sprung mass, and tyre friction solved
// as velocity rows whose limits come from the slip curves times the tyre load,
// forward and sideways sharing one grip budget (the friction ellipse). The
// world keeps one of these; its working arrays are reused, so a step
// allocates nothing once the vehicles are running.
#include <vector>

#include "engine/math/vector3.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

class PhysicsWorld;
class Rigidbody;
class WheelCollider;

class WheelVehicle {
public:
    WheelVehicle();
    ~WheelVehicle();
    WheelVehicle(const WheelVehicle&) = delete;
    WheelVehicle& operator=(const WheelVehicle&) = delete;

    void Update(PhysicsWorld& world, Rigidbody& body, float h);
    static void DrawDebug(const WheelCollider& wheel, const Physics::DebugLine& draw);
    // A disabled wheel: no contact, no spin.
    static void ResetWheel(WheelCollider& wheel);

private:
    struct Step;
    // Minimum-norm split of the body's mass over its wheels that balances about the centre of mass.
    void ComputeSprungMasses(Rigidbody& body);

    std::vector<Step> steps;
    std::vector<WheelCollider*> enabled;
    std::vector<Vector3> restPoints;
    std::vector<double> rows;  // up to three rows of one coefficient per wheel
    std::vector<double> masses;
};

}  // namespace engine
