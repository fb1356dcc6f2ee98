/*
 * Switches a prop between frozen and loose, with HasTriggered deciding which rules apply. Awake
 * records the spawn pose, hides the prop and freezes it; a hit by the player frees it, and the
 * next enable puts it back. The visibility callbacks take an untouched prop out of the physics,
 * but for a loose one they change only the interpolation.
 */
#include "game/world/unfreeze_on_collision.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace game {

using namespace engine;

void UnfreezeOnCollision::Awake() {
    SelfBody = GetComponent<Rigidbody>();
    SelfRenderer = GetComponent<MeshRenderer>();
    SelfCollider = GetComponent<Collider>();
    // A missing part is logged but doesn't stop the set-up, which is why the later methods test
    // each pointer again.
    if (!SelfBody || !SelfRenderer || !SelfCollider)
        Debug::LogError("UnfreezeOnCollision on '" + name() +
                        "' needs a rigid body, a renderer and a collider");
    SpawnPosition = transform()->position();
    SpawnRotation = transform()->rotation();
    Hide();
    ResetObj(true);
}

void UnfreezeOnCollision::OnEnable() {
    ResetObj(false);
}

void UnfreezeOnCollision::Hide() {
    if (SelfRenderer) SelfRenderer->SetEnabled(false);
}

void UnfreezeOnCollision::Show() {
    if (SelfRenderer) SelfRenderer->SetEnabled(true);
}

void UnfreezeOnCollision::ResetObj(bool InitCall) {
    // Enabling a prop that was never hit ends here, as it still stands frozen at its spawn pose.
    if (!HasTriggered && !InitCall) return;
    HasTriggered = false;
    if (!SelfBody) return;
    SelfBody->useGravity = false;
    SelfBody->constraints = RigidbodyConstraints::FreezeAll;
    if (InitCall) {
        SelfBody->solverIterations = 1;
        SelfBody->solverVelocityIterations = 1;
    } else {
        // The pose goes to both the transform and the body, so that the physics doesn't carry on
        // from where the prop came to rest. The first call skips this because the prop is already
        // there.
        transform()->SetPositionAndRotation(SpawnPosition, SpawnRotation);
        SelfBody->SetPosition(SpawnPosition);
        SelfBody->SetRotation(SpawnRotation);
    }
    SelfBody->Sleep();
}

void UnfreezeOnCollision::OnCollisionEnter(const Collision& collision) {
    // Only the first touch by a collider tagged "Player" counts; props knocking into each other
    // stay frozen.
    if (HasTriggered || !collision.collider || !collision.collider->CompareTag("Player") || !SelfBody) return;
    SelfBody->constraints = RigidbodyConstraints::None;
    SelfBody->interpolation = RigidbodyInterpolation::Interpolate;
    SelfBody->useGravity = true;
    // It was put to sleep frozen; without a wake-up it would hang in the air until touched again.
    SelfBody->WakeUp();
    HasTriggered = true;
}

void UnfreezeOnCollision::OnBecameVisible() {
    if (!SelfBody) return;
    // A loose prop keeps its collisions and motion even out of sight, or it would stop in
    // mid-fall; smoothing its motion is only worth the cost while it can be seen.
    if (HasTriggered) {
        SelfBody->interpolation = RigidbodyInterpolation::Interpolate;
        return;
    }
    SelfBody->detectCollisions = true;
    if (SelfCollider) SelfCollider->SetEnabled(true);
    SelfBody->isKinematic = false;
}

void UnfreezeOnCollision::OnBecameInvisible() {
    if (!SelfBody) return;
    if (HasTriggered) {
        SelfBody->interpolation = RigidbodyInterpolation::None;
        return;
    }
    SelfBody->detectCollisions = false;
    if (SelfCollider) SelfCollider->SetEnabled(false);
    SelfBody->isKinematic = true;
}

}  // namespace game
