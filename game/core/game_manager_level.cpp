// The level flow of GameManager: choosing a map, the level-enter sequence
// and the clean-up back to the menus.
#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/graphics.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/fuel_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/accelerometer_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/input/on_screen_joystick.hpp"
#include "game/traffic/traffic_lane_manager.hpp"
#include "game/vehicles/bike_animation.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/vehicle_handler.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace game {

using namespace engine;
using Screen = ScreenManager::ScreenType;

namespace {

// The map's root and spawn point; false (logged, naming the operation) when
// the map id has no entry.
bool HasMapEntry(const GameManager& gm, int mapId, const char* operation) {
    // The index must fit both lists, because callers go on to index SpawnPositions with it. With
    // three map objects but two spawn positions, map 2 is refused. Only the index is checked, so
    // an entry may still hold an empty reference.
    const bool ok = mapId >= 0 && mapId < static_cast<int>(gm.MapObjects.size()) &&
                    mapId < static_cast<int>(gm.SpawnPositions.size());
    if (!ok)
        Debug::LogError(std::string("GameManager.") + operation + ": map " + std::to_string(mapId) +
                        " has no map object or spawn position");
    return ok;
}

// A null spawn, which an empty SpawnPositions entry yields, leaves the container where it stands.
void PlaceAtSpawn(GameObject& container, const Transform* spawn) {
    if (spawn) container.transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
}

}  // namespace

// Stores the id before checking it, so activeMapId follows the request even when the map is
// refused, and LevelEnterSequence repeats the check for itself. Every map is switched off first,
// so a refused id leaves no map showing.
void GameManager::SetMap(int MapID) {
    activeMapId = MapID;
    for (const Ref<GameObject>& map : MapObjects)
        if (map) map->SetActive(false);
    if (MapID < 0 || MapID >= static_cast<int>(MapObjects.size())) {
        Debug::LogError("GameManager.SetMap: map " + std::to_string(MapID) + " has no map object");
        return;
    }
    if (const Ref<GameObject>& map = MapObjects[static_cast<std::size_t>(MapID)]) map->SetActive(true);
    if (TrafficLaneManager* traffic = TrafficLaneManager::Instance) traffic->SetActiveMap(MapID);
    // SpawnPositions can be shorter than MapObjects, so this second check is needed before
    // indexing it. By now the map and the traffic have already switched; only the vehicle
    // placement is skipped.
    if (!HasMapEntry(*this, activeMapId, "SetMap")) return;
    VehicleManager* roster = VehicleManager::Instance;
    VehicleData* entry = roster ? roster->GetActiveVehicle() : nullptr;
    if (entry && entry->Container)
        PlaceAtSpawn(*entry->Container, SpawnPositions[static_cast<std::size_t>(activeMapId)].get());
}

// Returns while the sequence is still waiting, so callers must not expect the level to be ready
// afterwards.
void GameManager::EnterGame() {
    StartCoroutine(LevelEnterSequence());
}

// The caller must have checked TrafficLaneManager::Instance, which is used here without a test.
// Cars already present count towards the target, so this tops the traffic up.
int GameManager::FillTraffic() {
    TrafficLaneManager* traffic = TrafficLaneManager::Instance;
    const int target = TrafficTarget(Graphics::activeTier());
    const int maxAttempts = target * FillAttemptsPerCar;
    int attempts = 0;
    // A spawn call need not add a car, hence the cap on attempts: tier 0 wants 150 cars and stops
    // after 7500 calls, other tiers want 200 and stop after 10000. The loop never yields, so the
    // whole fill happens within one frame.
    while (traffic->TotalAIVehicles < target && attempts < maxAttempts) {
        traffic->SpawnRandomTrafficVehicle(-1, -1);
        ++attempts;
    }
    const std::string placed = std::to_string(traffic->TotalAIVehicles) + " of " + std::to_string(target);
    if (traffic->TotalAIVehicles < target)
        Debug::LogWarning("GameManager.LevelEnterSequence: the traffic fill placed " + placed + " cars in " +
                          std::to_string(attempts) + " attempts");
    else
        Debug::Log("GameManager.LevelEnterSequence: the traffic fill placed " + placed + " cars");
    return traffic->TotalAIVehicles;
}

// Runs as a coroutine behind the loading screen: advert, traffic, vehicle, camera, then the
// in-game screen. Managers may come and go during the waits, so most are fetched only at the step
// that needs them.
Routine GameManager::LevelEnterSequence() {
    ScreenManager* screens = ScreenManager::Instance;
    if (screens) screens->SetScreen(Screen::Loading, true);
    co_await WaitForSecondsRealtime(0.5f);

    // LastInterstitialTime starts at 0, so the first minute of the scene clock never qualifies.
    // After a stamp at 100 s, an enter at 150 s is refused and one at 160 s passes.
    const bool opportunity =
        InterstitialWanted && !IsAndroidTVBuild && Time::timeSinceLevelLoad() - LastInterstitialTime >= 60.0f;
    bool stamp = false;
    if (opportunity) {
        AdMob_Manager* ads = AdMob_Manager::instance;
        if (ads) ads->LoadInterstitialAd(true, true);
        // Wait for an advert that is still loading, up to the limit.
        float TotalWaitTime = 0.0f;
        // The instance is fetched again after each frame because the advert manager may be gone by
        // then; a null ends the loop. The limit is tested before waiting, so with 3 s and
        // half-second frames the loop still runs at 3.0 and stops at 3.5.
        while (ads && !ads->intIsReady() && ads->intIsLoading() && TotalWaitTime <= MaxInterstitialWaitTime) {
            co_await NextFrame{};
            TotalWaitTime += Time::deltaTime();
            ads = AdMob_Manager::instance;
        }
        // Still loading and still wanted: given up, no time stamp and no fuel.
        // Ready, failed or no longer wanted: the opportunity counts.
        stamp = !(ads && !ads->intIsReady() && ads->intIsLoading() && ads->intWantedVisible());
    } else {
        co_await WaitForSecondsRealtime(0.5f);
    }
    // Also true when there is no advert manager, so the fuel top-up does not depend on one
    // existing.
    if (stamp) {
        co_await WaitForEndOfFrame{};
        co_await WaitForSecondsRealtime(0.5f);
        // Read after the waits, so the next 60-second gap is measured from here and not from the
        // start of the sequence.
        LastInterstitialTime = Time::timeSinceLevelLoad();
        if (FuelManager* fuel = FuelManager::Instance) fuel->SetMinFuel();
    }
    // An advert still loading is not shown when it arrives.
    if (AdMob_Manager* ads = AdMob_Manager::instance) ads->CancelInterstitialAd();

    // Ten end-of-frame waits in all.
    for (int frames = 0; frames < 10; ++frames) co_await WaitForEndOfFrame{};

    TrafficLaneManager* traffic = TrafficLaneManager::Instance;
    if (traffic && activeMapId == 0) FillTraffic();
    co_await WaitForEndOfFrame{};

    timeSinceLevelEnter = 0.0f;
    VehicleManager* roster = VehicleManager::Instance;
    VehicleData* entry = roster ? roster->GetActiveVehicle() : nullptr;
    if (traffic) {
        // Emptied first, so that a vehicle from an earlier enter does not stay monitored beside
        // the current one.
        traffic->ClearMonitoredTransforms();
        if (entry && entry->Container) traffic->AddMonitoredTransform(entry->Container->transform());
    }
    // Without an entry the sequence ends before the vehicle, the camera and the in-game screen are
    // touched.
    if (!HasMapEntry(*this, activeMapId, "LevelEnterSequence")) co_return;
    if (entry && entry->Container) {
        // Moved before it is activated, so the vehicle never becomes active at its old position.
        PlaceAtSpawn(*entry->Container, SpawnPositions[static_cast<std::size_t>(activeMapId)].get());
        entry->Container->SetActive(true);
    }
    if (roster) roster->SaveDriveDistance();
    if (AccelerometerManager* tilt = AccelerometerManager::Instance) tilt->SetCalibrationAngle();
    CameraManager* camera = CameraManager::Instance;
    if (camera && entry) camera->ActiveFollowTarget = entry->Camera3rdPersonTransform;
    co_await WaitForEndOfFrame{};
    co_await WaitForEndOfFrame{};

    if (camera) camera->SetCameraMode(CameraManager::CameraMode::Ingame);
    if (screens) screens->SetScreen(Screen::Ingame, true);
    if (camera) camera->SetCameraAngle(camera->CameraAngle, false);

    const InputManager* input = InputManager::Instance;
    const bool controllerActive = input && input->IsControllerActive();
    SaveDataManager* save = SaveDataManager::Instance;
    // With AlwaysAskControlSelection the question comes at every enter unless a controller is
    // active. Otherwise it comes until the saved statistics say that controls were selected,
    // whatever the controller state, and not at all without a save manager.
    const bool ask =
        AlwaysAskControlSelection ? !controllerActive : (save && !save->PlayerAnalytics.HasSelectedControls);
    if (ask && screens) screens->SetScreen(Screen::ControlSelect, true);
}

// Undoes what LevelEnterSequence set up. It resets every vehicle in the roster, not just the
// active one, so the result does not depend on which vehicle was driven.
void GameManager::CleanupLevel() {
    SetPausedState(false);
    if (CameraManager* camera = CameraManager::Instance)
        camera->SetCameraMode(CameraManager::CameraMode::Menu);
    if (VehicleManager* roster = VehicleManager::Instance) {
        for (VehicleData& entry : roster->Vehicles) {
            // Motion is cleared while the container is still active, so that no speed is carried
            // into the next level enter.
            if (Rigidbody* body = entry.SelfBody.get()) {
                body->SetVelocity(Vector3::zero());
                body->SetAngularVelocity(Vector3::zero());
                body->drag = 0.0f;
            }
            // A bike script takes precedence: CarScript is looked at only when there is none.
            if (entry.BikeScript) {
                if (BikeAnimation* rider = entry.BikeScript->SelfBikeAnimation.get()) rider->Respawn();
            } else if (entry.CarScript) {
                entry.CarScript->ResetVehicle();
            }
            // Comes after the resets above; LevelEnterSequence activates the chosen vehicle's
            // container again.
            if (entry.Container) entry.Container->SetActive(false);
        }
    }
    if (TrafficLaneManager* traffic = TrafficLaneManager::Instance) {
        traffic->DespawnAllTraffic();
        traffic->ClearMonitoredTransforms();
    }
    NeutralInput();
}

// The stick is centred even when there is no input manager to take the axis values.
void GameManager::NeutralInput() {
    if (OnScreenJoystick* stick = OnScreenJoystick::Instance) stick->ResetPosition();
    InputManager* input = InputManager::Instance;
    if (!input) return;
    for (const char* axis :
         {"Vertical_TouchInput", "Lean_TouchInput", "Horizontal_TouchInput", "Acceleration"})
        input->SetAxis(axis, 0.0f);
}

}  // namespace game
