#pragma once
// Base of every collider. A collider under a Rigidbody is part of that body's
// compound shape (triggers are separate volumes that follow it); without one
// it is static. The Component enabled flag turns it on and off.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

struct ColliderState;
class Rigidbody;

// The shape a collider stands for; the physics world builds it from the collider's fields.
enum class ColliderType { Box, Sphere, Capsule, Mesh, Terrain, Wheel };

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;

    // The body this collider belongs to, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider as last placed in the world.
    Bounds bounds() const;
    ColliderType type() const { return kind; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(ColliderType type);

private:
    friend struct PhysicsAccess;
    ColliderType kind;
    std::unique_ptr<ColliderState> state;
};

}  // namespace engine
