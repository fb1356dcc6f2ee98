#pragma once
// The rider of a motorbike: drives the rider's animator from the motorbike
// controller (speed, steer, grounded, wheelie) and pins hands and feet to
// the motorbike with the animator's IK goals; judges impacts reported by the
// crash volume and throws the rider off as a ragdoll (the rigid bodies under
// Player) with the camera on the pelvis; after RestTime seats the rider
// again with the motorbike stood up where it lies.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class Animator;
class AudioSource;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class BikeControl;

class BikeAnimation : public engine::Component {
public:
    struct IKPointsClass {
        engine::Ref<engine::Transform> RightHand, LeftHand, RightFoot, LeftFoot;
    };

    engine::Ref<engine::Animator> SelfAnimator;  // found on Player at creation
    bool IKActive = true;
    float RestTime = 5.0f;
    IKPointsClass IKPoints;
    engine::Ref<engine::Transform> SelfBike;  // the motorbike root
    engine::Ref<engine::Transform> Player;    // the rider's root, a child of MainBody while riding
    engine::Ref<engine::Transform> Pelvis;
    engine::Ref<engine::AudioSource> CrashSound;
    engine::Ref<engine::Rigidbody> BikeBody;
    engine::Ref<BikeControl> BikeScript;
    engine::Vector3 SelfPosition;
    engine::Quaternion SelfRotation;
    float Timer = 0.0f;
    float Steer = 0.0f;
    float Speed = 0.0f;
    float GroundedTime = 0.0f;
    bool Grounded = false;
    float CrashSpeed = 0.0f;
    int FramesSinceCrash = 0;
    bool IsEvaluatingCrash = false;

    // An impact from the crash volume; TerrainCollision: the collider touched is tagged "Sand".
    void OnBikeCrash(bool TerrainCollision);
    // Throws the rider off (not in the first 3 s of a level, not twice).
    void DoCrash();
    // Seats the rider again; stands a crashed motorbike upright.
    void Respawn();
    // true: the rider's bodies fall freely and collide; false: inert and without colliders.
    void DisableRagdoll(bool Active);

    void Awake() override;
    // Seats the rider before the first ride: a ragdoll left physical under the animated rider
    // would drift and push the motorbike until the first respawn.
    void Start() override;
    // After all other per-frame work: the impact judgement, the respawn countdown, the animator.
    int ExecutionOrder() const override { return 100; }
    void LateUpdate() override;
    void OnAnimatorIK(int layerIndex) override;
};

}  // namespace game
