#pragma once
// Base of the joints that tie the Rigidbody on this object to another body
// (connectedBody) or, without one, to the world. Settings are fields, read
// by the world before each step; a change rebuilds the joint there. A joint
// whose force or torque passes its break limit in a step comes apart: every
// component of the object gets OnJointBreak(force) and the joint is destroyed.
#include <limits>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct JointState;

enum class JointType { Fixed, Hinge, Character };

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    // None: the joint holds this body to the world.
    Ref<Rigidbody> connectedBody;
    // Where the joint acts and its main axis (hinge axis, twist axis), in this object's space.
    Vector3 anchor;
    Vector3 axis{1, 0, 0};
    // On: connectedAnchor is set from where the anchor is when the joint is made.
    bool autoConfigureConnectedAnchor = true;
    // The anchor in the connected body's object space (world space without one).
    Vector3 connectedAnchor;
    float breakForce = std::numeric_limits<float>::infinity();   // N
    float breakTorque = std::numeric_limits<float>::infinity();  // N*m about the anchor
    // Off: the two joined bodies do not collide with each other.
    bool enableCollision = false;

    // What the joint applied to this body in the last step.
    Vector3 currentForce() const;
    Vector3 currentTorque() const;

    virtual JointType Type() const = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct JointAccess;
    std::unique_ptr<JointState> state;
};

}  // namespace engine
