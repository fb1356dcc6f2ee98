#pragma once
// The rider of a motorbike: seated on the bike's MainBody while riding,
// thrown off as a ragdoll (the rigid bodies under Player) on a crash, and
// seated again after RestTime with the motorbike stood up where it lies.
// The animator and its inverse-kinematics goals are not here yet: the rider
// sits still.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class AudioSource;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class BikeControl;

class BikeAnimation : public engine::Component {
public:
    float RestTime = 5.0f;
    engine::Ref<engine::Transform> SelfBike;  // the motorbike root
    engine::Ref<engine::Transform> Player;    // the rider's root, a child of MainBody while riding
    engine::Ref<engine::Transform> Pelvis;
    engine::Ref<engine::AudioSource> CrashSound;
    engine::Ref<engine::Rigidbody> BikeBody;
    engine::Ref<BikeControl> BikeScript;
    engine::Vector3 SelfPosition;
    engine::Quaternion SelfRotation;
    float Timer = 0.0f;

    // Throws the rider off (not in the first 3 s of a level, not twice).
    void DoCrash();
    // Seats the rider again; stands a crashed motorbike upright.
    void Respawn();
    // true: the rider's bodies fall freely and collide; false: inert and without colliders.
    void DisableRagdoll(bool Active);

    void Awake() override;
    // After all other per-frame work: the respawn countdown.
    int ExecutionOrder() const override { return 100; }
    void LateUpdate() override;
};

}  // namespace game
