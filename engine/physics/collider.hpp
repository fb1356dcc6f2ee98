#pragma once
// Base of every collider. A collider under a Rigidbody is part of that body's
// compound shape (triggers are separate volumes that follow it); without one
// it is static. The Component enabled flag turns it on and off.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

struct BuiltShape;
struct ColliderState;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;

    // The body this collider belongs to, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider as last placed in the world.
    Bounds bounds() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine side: the shape description the world builds a Bullet shape from.
    ColliderState& State() const { return *state; }
    // A value that changes whenever the shape parameters change (the world rebuilds on change).
    virtual std::size_t ShapeKey() const = 0;
    // Builds the Bullet shape for the given world scale (the collider's own offset excluded).
    virtual BuiltShape BuildShape(Vector3 scale) const = 0;
    // Wheel colliders take part as rays, not shapes.
    virtual bool IsWheel() const { return false; }

private:
    std::unique_ptr<ColliderState> state;
};

}  // namespace engine
