/*
 * Swaps a car's lit and unlit hazard models by moving them between their resting place and a spot
 * far below the world, and answers collisions according to the layer of the other object. Setup
 * must come first, since it supplies the body, the shared car data and the light positions. A
 * player hit can take the car off the road, which starts the blinking; other hits with the player
 * or traffic give sparks and sound through the shared lane manager.
 */
#include "game/traffic/ai_car_handler.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/traffic/car_data.hpp"
#include "game/traffic/traffic_car_body.hpp"
#include "game/traffic/traffic_lane_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace game {
using namespace engine;

namespace {

// Accepts a null transform, so a car without light models needs no special case.
void PlaceLocal(const Ref<Transform>& t, Vector3 p) {
    if (t) t->SetLocalPosition(p);
}

}  // namespace

void AICarHandler::Setup(Rigidbody* NewBody, CarData* NewCarData, Transform* InHazardLightsOff,
                         Transform* InHazardLightsOn) {
    SelfBody = NewBody;
    SelfCarData = NewCarData;
    HazardLights_Disabled = InHazardLightsOff;
    HazardLights_Enabled = InHazardLightsOn;
    // Both models share this resting place, read from the unlit one. Setup must therefore run
    // while that model is still in position, not moved away.
    HLOrigPos = InHazardLightsOff ? InHazardLightsOff->localPosition() : Vector3::zero();
    ImpactCooldown = 0.0f;
    RefreshFrameWork();
}

void AICarHandler::SetHazardLights(bool DoEnable) {
    IsHazardLightsEnabled = DoEnable;
    if (DoEnable) {
        PlaceLocal(HazardLights_Enabled, HLOrigPos);
        PlaceLocal(HazardLights_Disabled, HLMovedPos);
    } else {
        ImpactCooldown = 0.0f;
        PlaceLocal(HazardLights_Enabled, HLMovedPos);
        PlaceLocal(HazardLights_Disabled, HLOrigPos);
    }
    // After switching off, IsHLEnabled may still be true. The component then stays enabled for one
    // more Update, which clears the phase and disables it.
    RefreshFrameWork();
}

void AICarHandler::UpdateHazardLights() {
    if (IsHazardLightsEnabled) {
        TimeSinceHLChange += Time::deltaTime();
        // The phase flips every 0.5 s, so a full on and off cycle takes about one second. Time
        // beyond the interval is dropped, not carried over.
        if (TimeSinceHLChange >= BlinkInterval) {
            IsHLEnabled = !IsHLEnabled;
            PlaceLocal(HazardLights_Enabled, IsHLEnabled ? HLOrigPos : HLMovedPos);
            PlaceLocal(HazardLights_Disabled, IsHLEnabled ? HLMovedPos : HLOrigPos);
            TimeSinceHLChange = 0.0f;
        }
        if (ImpactCooldown > 0.0f) ImpactCooldown = Mathf::Max(0.0f, ImpactCooldown - Time::deltaTime());
    } else if (IsHLEnabled) {
        IsHLEnabled = false;
        PlaceLocal(HazardLights_Enabled, HLMovedPos);
        PlaceLocal(HazardLights_Disabled, HLOrigPos);
    }
    RefreshFrameWork();
}

void AICarHandler::Update() {
    UpdateHazardLights();
}

void AICarHandler::RefreshFrameWork() {
    SetEnabled(IsHazardLightsEnabled || IsHLEnabled);
}

void AICarHandler::OnCollisionEnter(const Collision& collision) {
    if (ImpactCooldown > 0.0f) return;
    TrafficLaneManager* tm = TrafficLaneManager::Instance;
    if (!tm || !collision.gameObject) return;
    int layer = collision.gameObject->layer;
    if (tm->PlayerLayer.Contains(layer)) {
        if (SelfCarData && SelfCarData->IsOnRoad &&
            tm->TrafficActionWhenHit == TrafficLaneManager::ActionWhenHit::StopBecomePhysical) {
            // Cleared before anything else, so a further player hit on this car skips this branch
            // and only plays an impact.
            SelfCarData->IsOnRoad = false;
            SetHazardLights(true);
            TrafficCarBody::KnockOff(SelfBody.get());
            // Knocking a car away should not stop the player.
            if (VehicleManager::Instance) VehicleManager::Instance->RestoreLastPlayerVelocities();
            return;
        }
        PlayImpact(collision);
    } else if (tm->AILayer.Contains(layer)) {
        PlayImpact(collision);
    }
}

// Relies on OnCollisionEnter having checked that the lane manager exists.
void AICarHandler::PlayImpact(const Collision& collision) {
    TrafficLaneManager* tm = TrafficLaneManager::Instance;
    float s = collision.relativeVelocity.magnitude();
    bool hasPoint = !collision.contacts.empty();
    // A collision may carry no contacts; the car's own position then stands in.
    Vector3 point = hasPoint ? collision.contacts[0].point : transform()->position();
    if (s >= 10.0f) tm->ActivateSparkAt(point);
    bool small = s < 30.0f;
    std::shared_ptr<AudioClip> clip = small ? tm->SmallHitSound : tm->BigHitSound;
    // Small hits reach full volume at speed 15, big ones their cap of 2 at speed 80. Speed 9 gives
    // 0.6, speed 3 is raised from 0.2 to 0.3, and speed 30 switches to the big clip at 0.75.
    float volume = small ? Mathf::Clamp(s / 15.0f, 0.3f, 1.0f) : Mathf::Clamp(s / 40.0f, 0.3f, 2.0f);
    if (AudioSource* source = tm->HitSource.get()) {
        source->PlayOneShot(clip, volume);
        source->pitch = Random::Range(0.9f, 1.1f);
        source->transform()->SetPosition(point);
    }
    ImpactCooldown = 0.1f;
}

}  // namespace game
