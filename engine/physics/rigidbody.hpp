#pragma once
// A body moved by the physics world. It owns the colliders on its object and
// on descendants down to (not including) a descendant with its own body; they
// form one compound shape. Physics owns the pose: after each step the body's
// transform is written from the simulation.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"
#include "engine/physics/rigidbody_types.hpp"

namespace engine {

struct RigidbodyState;
class PhysicsWorld;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Settings, read by the world before each step. Units: kg, 1/s, m/s.
    float mass = 1.0f;
    float drag = 0.0f;          // v *= max(0, 1 - h*drag) each step
    float angularDrag = 0.05f;  // w *= max(0, 1 - h*angularDrag) each step
    bool useGravity = true;
    bool isKinematic = false;  // moved by code only; still pushes dynamic bodies
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Local space. Writing a value other than the automatic one overrides it until ResetCenterOfMass.
    Vector3 centerOfMass;
    int solverIterations = 6;          // kept and read back; the solver uses one global count
    int solverVelocityIterations = 1;  // likewise
    float maxDepenetrationVelocity = 10.0f;
    float maxAngularVelocity = 7.0f;  // rad/s
    float sleepThreshold = 0.005f;    // mass-normalised kinetic energy
    // Off: the body leaves the collision world (no contacts, events or ray hits) but keeps moving.
    bool detectCollisions = true;

    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // World space, m/s and rad/s. Writes act at once and wake the body.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // Accumulated until the next step. Kinematic bodies ignore them.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The physics pose (not the interpolated transform).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports: no implied velocity, interpolation history reset.
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    // Kinematic: reaches the target during the next step, pushing what is in the way.
    // Dynamic: teleports at the next step.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct PhysicsAccess;
    std::unique_ptr<RigidbodyState> state;
};

}  // namespace engine
