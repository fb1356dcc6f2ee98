#pragma once
// A loose prop that stays frozen in place until the player's vehicle hits
// it. While untouched and out of every camera's sight it leaves the physics
// (kinematic, no collision detection, collider off); once hit it falls and
// tumbles, and it returns frozen to its spawn pose when re-enabled.
#include "engine/core/component.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class Collider;
class MeshRenderer;
class Rigidbody;
}  // namespace engine

namespace game {

class UnfreezeOnCollision : public engine::Component {
public:
    engine::Rigidbody* SelfBody = nullptr;
    engine::MeshRenderer* SelfRenderer = nullptr;
    engine::Collider* SelfCollider = nullptr;
    engine::Vector3 SpawnPosition;
    engine::Quaternion SpawnRotation;
    bool HasTriggered = false;

    void Hide();
    void Show();
    // Freezes the prop; a later call only acts on a prop that was knocked loose.
    void ResetObj(bool InitCall);

    void Awake() override;
    void OnEnable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

}  // namespace game
