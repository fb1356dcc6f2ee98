/*
 * Turns trigger callbacks into a small drowning state machine. Entering water caps the speed and
 * sets IsTouchingWater; Update then applies drag and fills EngineHydroLockPercent until it reports
 * the car destroyed. Leaving the water or disabling the component runs the same reset, which arms
 * the sequence again.
 */
#include "game/water/water_collision_handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/vector3.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"

namespace game {

namespace {
bool IsWater(engine::Collider* other) {
    return other && other->gameObject()->CompareTag("Water");
}
}  // namespace

void WaterCollisionHandler::Awake() {
    SelfBody = gameObject()->GetComponent<engine::Rigidbody>();
}

void WaterCollisionHandler::OnTriggerEnter(engine::Collider* other) {
    if (IsWater(other)) OnWaterCollisionEnter(other->gameObject()->name);
}

void WaterCollisionHandler::OnTriggerExit(engine::Collider* other) {
    if (IsWater(other)) VehicleResetWaterState();
}

void WaterCollisionHandler::OnDisable() {
    VehicleResetWaterState();
}

void WaterCollisionHandler::OnWaterCollisionEnter(const std::string&) {
    IsTouchingWater = true;
    // The clamp only ever slows: a car at 20 m/s drops to 5, one at 3 m/s keeps its 3, and the
    // direction stays.
    if (SelfBody) SelfBody->SetVelocity(engine::Vector3::ClampMagnitude(SelfBody->velocity(), EntrySpeed));
    if (SoundManager* sound = SoundManager::Instance)
        sound->PlaySound(SoundManager::SoundList::WaterSplash, 1.0f, 1.0f, false);
}

void WaterCollisionHandler::OnWaterCollisionExit() {
    VehicleResetWaterState();
}

void WaterCollisionHandler::VehicleResetWaterState() {
    IsTouchingWater = false;
    HasScriptTriggered = false;
    EngineHydroLockPercent = 0.0f;
    if (SelfBody) {
        // Zero is taken as the dry value for both drags; what the body had before the water is not
        // remembered.
        SelfBody->drag = 0.0f;
        SelfBody->angularDrag = 0.0f;
    }
}

void WaterCollisionHandler::Update() {
    ScreenManager* screens = ScreenManager::Instance;
    if (!screens || !screens->IsIngame() || HasScriptTriggered || !IsTouchingWater) return;
    if (SelfBody) {
        SelfBody->drag = WaterDrag;
        SelfBody->angularDrag = WaterAngularDrag;
    }
    // Despite its name this is a fraction: at 2 per second it reaches 1 after half a second. Time
    // outside the in-game screen doesn't count, but doesn't clear it either.
    EngineHydroLockPercent += 2.0f * engine::Time::deltaTime();
    if (EngineHydroLockPercent >= 1.0f) {
        // Set before the call, so the destruction is reported once per stay in the water.
        HasScriptTriggered = true;
        if (GameManager* gm = GameManager::Instance) gm->CarDestroyed();
    }
}

}  // namespace game
