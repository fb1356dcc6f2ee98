#include "game/vehicles/bike_animation.hpp"

#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void BikeAnimation::Awake() {
    if (SelfBike) {
        BikeScript = SelfBike->gameObject()->GetComponent<BikeControl>();
        BikeBody = SelfBike->gameObject()->GetComponent<engine::Rigidbody>();
    }
    if (Player) {
        SelfPosition = Player->localPosition();
        SelfRotation = Player->localRotation();
    }
    DisableRagdoll(true);
}

void BikeAnimation::DisableRagdoll(bool Active) {
    if (!Player) return;
    for (engine::Rigidbody* body : Player->gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->isKinematic = !Active;
        body->maxDepenetrationVelocity = 1.0f;
    }
    for (engine::Collider* c : Player->gameObject()->GetComponentsInChildren<engine::Collider>(true))
        c->SetEnabled(Active);
}

void BikeAnimation::DoCrash() {
    GameManager* gm = GameManager::Instance;
    float sinceEnter = gm ? gm->TimeSinceLevelEnter() : 0.0f;
    if (sinceEnter <= 3.0f || !BikeScript || BikeScript->Crashed) return;
    if (Player && Player->parent()) {
        if (CrashSound) CrashSound->Play();
        Player->SetParent(nullptr, true);
    }
    DisableRagdoll(true);
    BikeScript->Crashed = true;
    Timer = RestTime;
    if (CameraManager* camera = CameraManager::Instance; camera && Pelvis)
        camera->ActiveFollowTarget = Pelvis;
    FirebaseAnalyticsManager::LogEvent("Crash Event", "Map ID: " + std::to_string(gm->ActiveMapID()),
                                       "Map enter time: " + std::to_string(sinceEnter));
}

void BikeAnimation::Respawn() {
    DisableRagdoll(false);
    if (Player && BikeScript && BikeScript->BikeSettings.MainBody) {
        Player->SetParent(BikeScript->BikeSettings.MainBody.get(), false);
        Player->SetLocalPosition(SelfPosition);
        Player->SetLocalRotation(SelfRotation);
    }
    if (!BikeScript || !BikeScript->Crashed) return;
    if (BikeBody) BikeBody->SetRotation(Quaternion::Euler(0.0f, transform()->eulerAngles().y, 0.0f));
    BikeScript->Crashed = false;
    VehicleManager* roster = VehicleManager::Instance;
    VehicleData* active = roster ? roster->GetActiveVehicle() : nullptr;
    if (CameraManager* camera = CameraManager::Instance; camera && active)
        camera->ActiveFollowTarget = active->Camera3rdPersonTransform;
}

void BikeAnimation::LateUpdate() {
    if (Timer > 0.0f) {
        Timer -= engine::Time::deltaTime();
        if (Timer <= 0.0f) Respawn();
    }
}

}  // namespace game
