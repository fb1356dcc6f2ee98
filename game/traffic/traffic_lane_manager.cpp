/*
 * Prepares the active map's road data, puts cars on its lanes and takes all traffic away again.
 * SetActiveMap has to come before spawning, because it mends the counts and links that the other
 * methods rely on. A vehicle id is the index of the car's record in CarObjects, and lane entries
 * name cars by that id, so records and lane entries are emptied together. Despawning moves the
 * records to a retiring queue at once and destroys their objects over the following frames.
 */
#include "game/traffic/traffic_lane_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "engine/render/graphics.hpp"
#include "game/traffic/ai_car_handler.hpp"
#include "game/traffic/traffic_car_body.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "game/vehicles/vehicle_ref_data.hpp"

namespace game {
using namespace engine;

namespace {

constexpr int kSparkPoolSize = 5;
// World distance that the start of a lane must keep from every monitored position for a car to be
// spawned there.
constexpr float kMinSpawnDistance = 100.0f;
// One frame of waiting after every this many destroyed cars.
constexpr int kDespawnBatch = 20;

}  // namespace

void TrafficLaneManager::Awake() {
    // The first manager to wake keeps the role; a second one does not replace it.
    if (!Instance) Instance = this;
    CachedGraphicsTier = Graphics::activeTier();
    float step = CachedGraphicsTier > 0 ? 0.0175f : 0.035f;
    Time::SetFixedDeltaTime(step);
    // Limits how many physics steps a slow frame can catch up on: 0.175 / 0.0175 is about ten
    // steps, while 0.06 / 0.035 is fewer than two.
    Time::SetMaximumDeltaTime(CachedGraphicsTier > 0 ? 0.175f : 0.06f);
    Time::SetMaximumParticleDeltaTime(step);

    if (!HitParticle) {
        Debug::LogError("TrafficLaneManager: no spark template; impacts will show no sparks");
        return;
    }
    for (int i = 0; i < kSparkPoolSize; ++i)
        SparkPool.emplace_back(
            gameObject()->scene()->Instantiate(HitParticle, Vector3::zero(), Quaternion::identity()));
}

void TrafficLaneManager::OnDisable() {
    // The despawn routine stops with the object; its cars still go.
    FinishDespawn();
}

void TrafficLaneManager::OnDestroy() {
    FinishDespawn();
    // A manager that never held the role must not clear it for the one that does.
    if (Instance == this) Instance = nullptr;
}

// An unknown map id is logged and leaves the previous map active.
void TrafficLaneManager::SetActiveMap(int MapID) {
    if (MapID < 0 || MapID >= static_cast<int>(TrafficData.size())) {
        Debug::LogError("TrafficLaneManager.SetActiveMap: no traffic data for map " + std::to_string(MapID));
        return;
    }
    CachedActiveMap = MapID;
    // This points into TrafficData, so the map has to be set again if that list is ever resized.
    ActiveMapTrafficData = &TrafficData[static_cast<std::size_t>(MapID)];
    ValidateMap(*ActiveMapTrafficData, MapID);
    // Closures do not outlast a change of map; roads closed on this map earlier are open again.
    ResetAllClosedRoads();
}

void TrafficLaneManager::ValidateMap(MapTrafficData& map, int mapId) const {
    // The per-frame loops trust these counts and links, so broken data is
    // mended here once, with a logged error, rather than checked every frame.
    std::string where = "TrafficLaneManager: map " + std::to_string(mapId);
    // The vector is taken as the truth and the stored count is made to follow it.
    if (map.RoadCount != static_cast<int>(map.RoadData.size())) {
        Debug::LogError(where + " says " + std::to_string(map.RoadCount) + " roads but has " +
                        std::to_string(map.RoadData.size()));
        map.RoadCount = static_cast<int>(map.RoadData.size());
    }
    if (map.RoadData.empty()) Debug::LogError(where + " has no roads");
    for (std::size_t r = 0; r < map.RoadData.size(); ++r) {
        Road& road = map.RoadData[r];
        if (road.LaneCount != static_cast<int>(road.Lanes.size())) {
            Debug::LogError(where + " road " + std::to_string(r) + ": lane count does not match its lanes");
            road.LaneCount = static_cast<int>(road.Lanes.size());
        }
        for (std::size_t l = 0; l < road.Lanes.size(); ++l) {
            Lane& lane = road.Lanes[l];
            std::string laneName = where + " road " + std::to_string(r) + " lane " + std::to_string(l);
            lane.RoadID = static_cast<int>(r);
            // Taken again from the lane's curve, which may have been replaced since.
            lane.Length = lane.Bezier ? std::max(lane.Bezier->GetLength(10), 0.0f) : 0.0f;
            // A lane without a curve or length stays in the map and is only logged;
            // SpawnRandomTrafficVehicle refuses such a lane when it meets one.
            if (!lane.Bezier)
                Debug::LogError(laneName + " has no curve");
            else if (lane.Length <= 0.0f)
                Debug::LogError(laneName + " has length 0");
            // Links are compared with the vectors' own sizes, because the LaneCount of a later
            // road has not been mended yet. The road is checked before it is used as an index: on
            // a map of 3 roads, a link to road 3 is dropped without looking at its lanes.
            std::erase_if(lane.JointLanes, [&](const JointLaneData& j) {
                bool ok = j.RoadID >= 0 && j.RoadID < static_cast<int>(map.RoadData.size()) &&
                          j.LaneID >= 0 &&
                          j.LaneID <
                              static_cast<int>(map.RoadData[static_cast<std::size_t>(j.RoadID)].Lanes.size());
                if (!ok)
                    Debug::LogError(laneName + " links to missing lane " + std::to_string(j.RoadID) + "/" +
                                    std::to_string(j.LaneID));
                return !ok;
            });
            // Counted after the erase, so the count matches the links that are left; a lane that
            // loses all of them becomes a dead end.
            lane.JointLaneCount = static_cast<int>(lane.JointLanes.size());
            lane.TotalActiveAIVehicles = static_cast<int>(lane.ActiveAIVehicles.size());
        }
    }
}

void TrafficLaneManager::ClearMonitoredTransforms() {
    TrafficMonitoredTransforms.clear();
    CachedTrafficMonitoredTransformCount = 0;
}

// The same transform may be added twice; both entries then count.
void TrafficLaneManager::AddMonitoredTransform(Transform* InTransform) {
    TrafficMonitoredTransforms.emplace_back(InTransform);
    ++CachedTrafficMonitoredTransformCount;
}

void TrafficLaneManager::RemoveMonitoredTransform(Transform* InTransform) {
    // Removes every entry for the transform, so the count drops by the number erased, which may be
    // 0 or more than 1.
    std::size_t removed = std::erase_if(TrafficMonitoredTransforms,
                                        [&](const Ref<Transform>& t) { return t.get() == InTransform; });
    CachedTrafficMonitoredTransformCount -= static_cast<int>(removed);
}

void TrafficLaneManager::ResetAllClosedRoads() {
    if (!ActiveMapTrafficData) return;
    for (Road& road : ActiveMapTrafficData->RoadData) road.RoadClosed = false;
}

void TrafficLaneManager::CloseRoad(int RoadID) {
    if (!ActiveMapTrafficData || RoadID < 0 ||
        RoadID >= static_cast<int>(ActiveMapTrafficData->RoadData.size())) {
        Debug::LogError("TrafficLaneManager.CloseRoad: no road " + std::to_string(RoadID) +
                        " on the active map");
        return;
    }
    ActiveMapTrafficData->RoadData[static_cast<std::size_t>(RoadID)].RoadClosed = true;
}

// Pass 0 or more: ordinary roads carry -1, so that value would close all of them.
void TrafficLaneManager::CloseIntersection(int IntersectionID) {
    if (!ActiveMapTrafficData) return;
    for (Road& road : ActiveMapTrafficData->RoadData)
        if (road.IntersectionID == IntersectionID) road.RoadClosed = true;
}

// Takes the pooled sparks in turn: with five in the pool the sixth impact reuses the first one,
// even if its burst is still playing.
void TrafficLaneManager::ActivateSparkAt(Vector3 InPos) {
    if (SparkID < 0 || SparkID >= static_cast<int>(SparkPool.size())) {
        Debug::LogError("TrafficLaneManager.ActivateSparkAt: the spark pool is empty");
        return;
    }
    SparkData& spark = SparkPool[static_cast<std::size_t>(SparkID)];
    if (spark.Obj) spark.Obj->transform()->SetPosition(InPos);
    if (spark.Particle) spark.Particle->Play(true);
    ++SparkID;
    if (SparkID > kSparkPoolSize - 1 || SparkID >= static_cast<int>(SparkPool.size())) SparkID = 0;
}

// Returns null, with a logged error, when the link leads nowhere. The pointer goes into the road's
// Lanes vector and is good only while that vector is not resized.
Lane* TrafficLaneManager::GetLane(const JointLaneData& Link) {
    if (!ActiveMapTrafficData || Link.RoadID < 0 ||
        Link.RoadID >= static_cast<int>(ActiveMapTrafficData->RoadData.size())) {
        Debug::LogError("TrafficLaneManager.GetLane: no road " + std::to_string(Link.RoadID));
        return nullptr;
    }
    Road& road = ActiveMapTrafficData->RoadData[static_cast<std::size_t>(Link.RoadID)];
    if (Link.LaneID < 0 || Link.LaneID >= static_cast<int>(road.Lanes.size())) {
        Debug::LogError("TrafficLaneManager.GetLane: no lane " + std::to_string(Link.LaneID) + " on road " +
                        std::to_string(Link.RoadID));
        return nullptr;
    }
    return &road.Lanes[static_cast<std::size_t>(Link.LaneID)];
}

void TrafficLaneManager::RecomputeRaycastBudget() {
    float f = CachedGraphicsTier == 0 ? 1.75f : 2.0f;
    // Rounded up, so a single car already allows one raycast. 400 cars give 7 on tier 0 and 8 on
    // the others.
    MaxRaycastsPerFrame = static_cast<int>(std::ceil(static_cast<float>(TotalAIVehicles) / 100.0f * f));
}

// Makes one attempt, and a negative road or lane means a random one. An intersection piece, an
// occupied stretch or a monitored vehicle near the lane's start ends the attempt without an error,
// so a caller must not count on one new car per call.
void TrafficLaneManager::SpawnRandomTrafficVehicle(int ForceRoad, int ForceLane) {
    if (!ActiveMapTrafficData) {
        Debug::LogError("TrafficLaneManager.SpawnRandomTrafficVehicle: no active map");
        return;
    }
    MapTrafficData& map = *ActiveMapTrafficData;
    if (ForceRoad < 0) {
        if (map.RoadData.empty()) {
            Debug::LogError("TrafficLaneManager.SpawnRandomTrafficVehicle: the active map has no roads");
            return;
        }
        ForceRoad = Random::Range(0, static_cast<int>(map.RoadData.size()));
    }
    if (ForceRoad >= static_cast<int>(map.RoadData.size())) {
        Debug::LogError("TrafficLaneManager.SpawnRandomTrafficVehicle: no road " + std::to_string(ForceRoad));
        return;
    }
    Road& road = map.RoadData[static_cast<std::size_t>(ForceRoad)];
    if (road.IntersectionID >= 0) return;
    if (ForceLane < 0) {
        if (road.Lanes.empty()) {
            Debug::LogError("TrafficLaneManager.SpawnRandomTrafficVehicle: road " +
                            std::to_string(ForceRoad) + " has no lanes");
            return;
        }
        ForceLane = Random::Range(0, static_cast<int>(road.Lanes.size()));
    }
    if (ForceLane >= static_cast<int>(road.Lanes.size())) {
        Debug::LogError("TrafficLaneManager.SpawnRandomTrafficVehicle: no lane " + std::to_string(ForceLane) +
                        " on road " + std::to_string(ForceRoad));
        return;
    }
    Lane& lane = road.Lanes[static_cast<std::size_t>(ForceLane)];
    LaneBezierHandler* curve = lane.Bezier.get();
    float length = curve ? LaneLength(lane) : 0.0f;
    // The length is the divisor below, so a lane without one is turned away here.
    if (length <= 0.0f) {
        Debug::LogError("TrafficLaneManager.SpawnRandomTrafficVehicle: lane " + std::to_string(ForceLane) +
                        " of road " + std::to_string(ForceRoad) + " has no length");
        return;
    }

    float p = Random::Range(0.0f, 1.0f);
    // Turns the wanted gap into lane progress: a gap of 20 on a lane 100 long is 0.2. The check
    // below then begins that far behind the chosen place, which is below 0 when p is smaller than
    // d.
    float d = DistanceBetweenVehicles / length;
    // The distance loop below reads monitoredPositions, which otherwise holds the places from an
    // earlier refresh.
    RefreshMonitored();
    if (IsVehicleInProgress(lane, p - d, 0, 2.0f) != BlockageType::None) {
        RecomputeRaycastBudget();
        return;
    }
    // Distance is measured from the start of the lane, where the copy is created, and not from
    // progress p.
    Vector3 start = curve->GetPosition(0.0f, true);
    for (Vector3 m : monitoredPositions)
        if (Vector3::Distance(start, m) < kMinSpawnDistance) return;
    if (CarTemplates.empty()) {
        Debug::LogError("TrafficLaneManager.SpawnRandomTrafficVehicle: there are no car templates");
        return;
    }

    // The index that the new record will get. It holds only because nothing is added to CarObjects
    // before the emplace_back below; a failed attempt adds no record, so the next one uses the
    // same id.
    int id = static_cast<int>(CarObjects.size());
    std::size_t slot = lane.InsertByProgress(AIVehicleLaneData(id, p, 1.0f));
    ++lane.TotalActiveAIVehicles;
    ++TotalAIVehicles;
    Quaternion heading = curve->GetDirection(0.0f);
    const Prefab& prefab =
        CarTemplates[static_cast<std::size_t>(Random::Range(0, static_cast<int>(CarTemplates.size())))];
    GameObject* copy = gameObject()->scene()->Instantiate(prefab, start, heading);
    VehicleRefData* ref = copy ? copy->GetComponent<VehicleRefData>() : nullptr;
    if (!ref) {
        Debug::LogError("TrafficLaneManager.SpawnRandomTrafficVehicle: template '" + prefab.name +
                        "' has no VehicleRefData");
        if (copy) Object::Destroy(copy);
        // Takes back the entry and both counts, or the lane would name a car that has no record.
        // The slot is still right because the lane was not changed since the insert.
        lane.ActiveAIVehicles.erase(lane.ActiveAIVehicles.begin() + static_cast<std::ptrdiff_t>(slot));
        --lane.TotalActiveAIVehicles;
        --TotalAIVehicles;
        return;
    }
    CarData& car =
        CarObjects.emplace_back(copy, ref->Wheels, ref->HornAudio, ref->Body, ref->CarHandlerScript);
    TrafficCarBody::SetDetectCollisions(car.VehicleBody.get(), false);
    // The handler is given the record's address, so the record has to stay where it is until
    // DespawnAllTraffic clears the pointer.
    if (car.CarHandler)
        car.CarHandler->Setup(car.VehicleBody.get(), &car, ref->HazardLightsOff.get(),
                              ref->HazardLightsOn.get());
    // The new entry still has CalculationMode 4, none applied yet. This comes after the record is
    // added, so the entry's id already names a car.
    UpdateAICalculationMode(lane.ActiveAIVehicles[slot], lane, start);
    RecomputeRaycastBudget();
}

void TrafficLaneManager::DespawnAllTraffic() {
    if (TotalAIVehicles < 1 || CachedActiveMap < 0) return;
    // From here IsRunning is false, even while the old objects are still being destroyed.
    TotalAIVehicles = 0;
    // The records are emptied now and only the objects go over the next
    // frames, so traffic filled again before the routine ends (a level
    // restarted at once) is not wiped by it.
    for (CarData& car : CarObjects) {
        // The record is about to be moved out and cleared, so the handler must not go on pointing
        // at it.
        if (car.CarHandler) car.CarHandler->SelfCarData = nullptr;
        retiring.push_back(std::move(car));
    }
    CarObjects.clear();
    // Every map's lanes, not only the active one's: a map started from inside
    // the other level switches the active map before this runs, and a lane
    // left naming a car index would read a record that is gone.
    for (MapTrafficData& map : TrafficData) {
        for (Road& road : map.RoadData) {
            for (Lane& lane : road.Lanes) {
                lane.ActiveAIVehicles.clear();
                lane.TotalActiveAIVehicles = 0;
                lane.TotalInactiveAIVehicles = 0;
            }
        }
    }
    if (despawnRoutine.IsRunning()) return;  // the routine under way takes these too
    // A coroutine does not run on an inactive object, so the cars are destroyed right away
    // instead.
    if (!gameObject()->activeInHierarchy()) {
        FinishDespawn();
        return;
    }
    despawnRoutine = StartCoroutine(DespawnRoutine());
}

// The wait comes when i is a multiple of 20, and i starts at 0: 45 cars go as 1, 20, 20 and 4 over
// four frames. The loop tests the queue itself, so cars added during a wait are taken too. Each
// car is popped before the wait, which leaves in the queue just those still to be destroyed if
// FinishDespawn takes over.
Routine TrafficLaneManager::DespawnRoutine() {
    for (std::size_t i = 0; !retiring.empty(); ++i) {
        if (GameObject* obj = retiring.front().VehicleObj.get()) Object::Destroy(obj);
        retiring.pop_front();
        if (i % kDespawnBatch == 0) co_await NextFrame{};
    }
}

// Destroys whatever is left in one go. On an empty queue it does nothing, so being called from
// both OnDisable and OnDestroy is harmless.
void TrafficLaneManager::FinishDespawn() {
    for (CarData& car : retiring)
        if (GameObject* obj = car.VehicleObj.get()) Object::Destroy(obj);
    retiring.clear();
}

bool TrafficLaneManager::IsRunning() const {
    // The list is tested for entries, not for living objects: an entry whose transform is gone
    // still counts.
    return TotalAIVehicles >= 1 && !TrafficMonitoredTransforms.empty() && CachedActiveMap >= 0 &&
           ActiveMapTrafficData;
}

void TrafficLaneManager::RefreshMonitored() {
    monitoredPositions.clear();
    // Entries whose transform is gone are skipped, so indices here need not match those of
    // TrafficMonitoredTransforms.
    for (const Ref<Transform>& t : TrafficMonitoredTransforms)
        if (t) monitoredPositions.push_back(t->position());
    // A police vehicle with its siren on is given way to rather than queued behind.
    VehicleManager* roster = VehicleManager::Instance;
    // One value serves for all monitored vehicles; without a roster it is Player.
    monitoredBlockage =
        roster && roster->IsActiveVehicleSirenOn() ? BlockageType::PlayerSiren : BlockageType::Player;
}

// With nothing monitored the result is the largest float, which DetailLevelFor sees as farthest
// away.
float TrafficLaneManager::NearestMonitoredSqrDistance(Vector3 p) const {
    float best = std::numeric_limits<float>::max();
    for (Vector3 m : monitoredPositions) best = Mathf::Min(best, (p - m).sqrMagnitude());
    return best;
}

// The limits are squared distances, tested from the farthest down. At scale 1 they lie at about
// 141, 100 and 32 units, so a car 120 away (14400) gets level 2. The scale multiplies the square:
// a scale of 4 doubles the distances.
int TrafficLaneManager::DetailLevelFor(float distanceSquared) const {
    float s = DetailBandScale();
    if (distanceSquared >= 20000.0f * s) return 3;
    if (distanceSquared >= 10000.0f * s) return 2;
    if (distanceSquared >= 1000.0f * s) return 1;
    return 0;
}

}  // namespace game
