// TrafficLaneManager: per-frame driving, blocking, lane ends, level of detail
// and road alignment, and the per-physics-step body moves.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/physics.hpp"
#include "game/traffic/ai_car_handler.hpp"
#include "game/traffic/traffic_car_body.hpp"
#include "game/traffic/traffic_lane_manager.hpp"

namespace game {
using namespace engine;

namespace {

// Cruising speed 1 covers this many lane-length units a second.
constexpr float kProgressRate = 15.0f;
// How far before a lane's start a join looks, so a car at progress 0 is seen.
constexpr float kJustJoined = 1e-4f;

// From this many cars the frame's data outgrows the nearer caches and the frame asks for it ahead
// (10 000 cars: twice as fast); below, the hints only cost (200 cars: a tenth more instructions).
constexpr int kPrefetchFromCars = 1000;
// How many roads ahead of the one being driven the frame asks for each level of its data.
constexpr int kPrefetchLanesAhead = 6;
constexpr int kPrefetchListsAhead = 4;
constexpr int kPrefetchCarsAhead = 2;

// Next level-of-detail check, on road and for a hit car.
float DetailCheckDelay(int level, bool onRoad) {
    switch (level) {
        case 3:
            return 0.5f;
        case 2:
            return onRoad ? 0.2f : 3.0f;
        case 1:
            return onRoad ? 0.05f : 3.0f;
        default:
            return 5.0f;
    }
}

Vector2 Flat(Vector3 v) {
    return {v.x, v.z};
}

Vector3 SafeUp(Vector3 up) {
    return up == Vector3::zero() ? Vector3::up() : up;
}

// The heading of eulerAngles().y, up to whole turns, from the forward vector: one arc tangent where the
// full decomposition takes three. Only differences of headings are used, so the turn does not matter.
float Yaw(Quaternion q) {
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return 0.0f;  // no turn: a level road's tilt
    Vector3 f = q * Vector3::forward();
    if (std::fabs(f.y) >= 0.99999f) return q.eulerAngles().y;  // nose straight up or down
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

// A turn this close to the car's own (well under a thousandth of a degree) is not written: every write
// walks the car's parts, and a car going straight on a level road would be turned to where it is.
bool SameTurn(Quaternion a, Quaternion b) {
    constexpr float kLimit = 1e-6f;
    return std::fabs(a.x - b.x) <= kLimit && std::fabs(a.y - b.y) <= kLimit &&
           std::fabs(a.z - b.z) <= kLimit && std::fabs(a.w - b.w) <= kLimit;
}

}  // namespace

void TrafficLaneManager::Update() {
    if (!retiring.empty() && !despawnRoutine.IsRunning()) FinishDespawn();  // its routine was stopped
    if (!IsRunning()) return;
    RaycastsThisFrame = 0;
    RefreshMonitored();
    float dt = Time::deltaTime();
    MapTrafficData& map = *ActiveMapTrafficData;
    int roads = std::min(map.RoadCount, static_cast<int>(map.RoadData.size()));
    if (TotalAIVehicles < kPrefetchFromCars) {
        for (int r = 0; r < roads; ++r) UpdateAIMovement(map.RoadData[static_cast<std::size_t>(r)], dt);
        return;
    }
    auto road = [&map](int r) -> const Road& { return map.RoadData[static_cast<std::size_t>(r)]; };
    for (int r = 0; r < roads; ++r) {
        // Roads are walked in order, what they point to lies anywhere: some roads ahead, ask for their
        // lanes, then the lanes' car lists, then the cars' records, each once the one before has come.
        if (r + kPrefetchLanesAhead < roads) PrefetchLanes(road(r + kPrefetchLanesAhead));
        if (r + kPrefetchListsAhead < roads) PrefetchCarLists(road(r + kPrefetchListsAhead));
        if (r + kPrefetchCarsAhead < roads) PrefetchCarRecords(road(r + kPrefetchCarsAhead));
        UpdateAIMovement(map.RoadData[static_cast<std::size_t>(r)], dt);
    }
}

void TrafficLaneManager::PrefetchLanes(const Road& road) const {
    // A lane's record spans more than one cache line; its links to the next lanes lie past the first.
    for (const Lane& lane : road.Lanes) {
        __builtin_prefetch(&lane);
        __builtin_prefetch(&lane.JointLanes);
    }
}

void TrafficLaneManager::PrefetchCarLists(const Road& road) const {
    // The frame walks a lane's cars from the last one; the first may stand at the end, where it asks to
    // join the lanes after it.
    for (const Lane& lane : road.Lanes) {
        if (lane.ActiveAIVehicles.empty()) continue;
        __builtin_prefetch(&lane.ActiveAIVehicles.back());
        __builtin_prefetch(&lane.ActiveAIVehicles.front());
        if (!lane.JointLanes.empty()) __builtin_prefetch(lane.JointLanes.data());
    }
}

void TrafficLaneManager::PrefetchJoinedLanes(const Lane& lane) const {
    if (lane.ActiveAIVehicles.front().VehicleProgress < 1.0f) return;
    const std::vector<Road>& roads = ActiveMapTrafficData->RoadData;
    for (const JointLaneData& j : lane.JointLanes)
        __builtin_prefetch(
            &roads[static_cast<std::size_t>(j.RoadID)].Lanes[static_cast<std::size_t>(j.LaneID)]);
}

void TrafficLaneManager::PrefetchCarRecords(const Road& road) const {
    for (const Lane& lane : road.Lanes)
        for (const AIVehicleLaneData& e : lane.ActiveAIVehicles)
            __builtin_prefetch(&CarObjects[static_cast<std::size_t>(e.VehicleID)]);
}

void TrafficLaneManager::UpdateAIMovement(Road& CurRoad, float DeltaTime) {
    int lanes = std::min(CurRoad.LaneCount, static_cast<int>(CurRoad.Lanes.size()));
    for (int l = 0; l < lanes; ++l) {
        Lane& lane = CurRoad.Lanes[static_cast<std::size_t>(l)];
        if (lane.ActiveAIVehicles.empty()) continue;
        float length = LaneLength(lane);
        if (length <= 0.0f) continue;
        const LaneInFrame at{CurRoad, lane, l, length, DistanceBetweenVehicles / length, DeltaTime};
        // Its first car is driven last: what a wait at the lane's end reads comes meanwhile.
        if (TotalAIVehicles >= kPrefetchFromCars) PrefetchJoinedLanes(lane);
        for (int i = static_cast<int>(lane.ActiveAIVehicles.size()) - 1; i >= 0; --i) {
            AIVehicleLaneData& e = lane.ActiveAIVehicles[static_cast<std::size_t>(i)];
            CarData& car = CarObjects[static_cast<std::size_t>(e.VehicleID)];
            if (car.IsOnRoad)
                DriveOnRoadCar(at, i, car);
            else
                DriveHitCar(lane, e, car, DeltaTime);
        }
        lane.RestoreProgressOrder();
    }
}

void TrafficLaneManager::DriveHitCar(Lane& lane, AIVehicleLaneData& e, CarData& car, float dt) {
    if (e.TimeUntilNextDistanceCheck > 0.0f) {
        e.TimeUntilNextDistanceCheck -= dt;
        return;
    }
    const LaneBezierHandler* curve = lane.Bezier.get();
    if (!curve) return;  // the lane's curve is gone: nowhere to place the car
    Vector3 pos = curve->GetPosition(e.VehicleProgress, e.CalculationMode < 3);
    float delay = UpdateAICalculationMode(e, lane, pos);
    if (e.CalculationMode >= 3) {
        // Far from the player again: back onto the lane, parked.
        car.IsOnRoad = true;
        car.IsAllowedOffRoadMovement = false;
        if (car.CarHandler) car.CarHandler->SetHazardLights(false);
        TrafficCarBody::ReturnToLane(car.VehicleBody.get());
        return;
    }
    e.TimeUntilNextDistanceCheck = delay;
}

bool TrafficLaneManager::DriveOnRoadCar(const LaneInFrame& at, int entryIndex, CarData& car) {
    Lane& lane = at.lane;
    const float dt = at.dt;
    AIVehicleLaneData* e = &lane.ActiveAIVehicles[static_cast<std::size_t>(entryIndex)];
    car.Speed = e->VehicleSpeed;

    // Only a car that needs its place reaches the curve: a parked car between its checks moves on paper.
    Vector3 pos;
    bool detailed = e->CalculationMode < 3;
    if (detailed || e->TimeUntilNextDistanceCheck <= 0.0f) {
        const LaneBezierHandler* curve = lane.Bezier.get();
        if (!curve) return true;  // the lane's curve is gone: the car waits where it is
        pos = curve->GetPosition(e->VehicleProgress, detailed);
    }
    if (e->TimeUntilNextDistanceCheck <= 0.0f)
        e->TimeUntilNextDistanceCheck = UpdateAICalculationMode(*e, lane, pos);

    if (e->TimeUntilNextProgressCheck <= 0.0f) {
        // As IsVehicleInProgress with a multiplier of 1, the gap taken once for the lane.
        const float end = e->VehicleProgress + at.gap;
        BlockageType b = BlockageBeyondCars(lane, e->VehicleProgress, end, e->CalculationMode,
                                            CarsAhead(lane, static_cast<std::size_t>(entryIndex), end));
        if (b == BlockageType::None && e->VehicleProgress < 1.0f) {
            if (e->VehicleSpeed < 1.0f) e->VehicleSpeed += dt;
        } else {
            int before = static_cast<int>(lane.ActiveAIVehicles.size());
            ReactToBlockage(at.road, lane, at.index, entryIndex, car, b, dt);
            if (static_cast<int>(lane.ActiveAIVehicles.size()) != before) return false;  // moved aside
        }
        e->LastBlockageReason = b;
    }

    if (car.IsChangingLane) StepLaneChange(car, dt);
    if (e->CalculationMode <= 2 && e->VehicleSpeed > 0.0f) AlignToRoad(car, lane, *e, pos, dt, false);

    e->VehicleProgress += e->VehicleSpeed / at.length * dt * kProgressRate;
    if (e->VehicleProgress >= 1.0f) {
        e->VehicleProgress = 1.0f;
        if (!ArriveAtLaneEnd(lane, entryIndex)) return false;
        e = &lane.ActiveAIVehicles[static_cast<std::size_t>(entryIndex)];
    }
    e->TimeUntilNextProgressCheck -= dt;
    e->TimeUntilNextDistanceCheck -= dt;
    e->TimeUntilHornCanBeUsedAgain -= dt;
    return true;
}

void TrafficLaneManager::ReactToBlockage(Road& road, Lane& lane, int laneIndex, int entryIndex, CarData& car,
                                         BlockageType b, float dt) {
    AIVehicleLaneData& e = lane.ActiveAIVehicles[static_cast<std::size_t>(entryIndex)];
    if (e.CalculationMode <= 1 && b == BlockageType::Player && e.TimeUntilHornCanBeUsedAgain <= 0.0f) {
        e.TimeUntilHornCanBeUsedAgain = Random::Range(1.0f, 5.0f);
        if (AudioSource* horn = car.HornAudio.get()) {
            horn->pitch = Random::Range(0.9f, 1.1f);
            horn->Play();
        }
    }
    if (e.VehicleProgress >= 1.0f && e.VehicleSpeed <= 0.0f) {
        static constexpr float kLaneEndRecheck[] = {0.1f, 0.25f, 0.5f, 1.5f};
        if (e.CalculationMode >= 0 && e.CalculationMode <= 3)
            e.TimeUntilNextProgressCheck = kLaneEndRecheck[e.CalculationMode];
        return;
    }
    if (e.VehicleProgress >= 1.0f) return;
    if (b == BlockageType::PlayerSiren && road.IntersectionID < 0) {
        // A car already moving aside keeps going.
        if (!car.IsChangingLane) GiveWayToSiren(road, laneIndex, lane, entryIndex, car, dt);
        return;
    }
    e.VehicleSpeed = 0.0f;
}

void TrafficLaneManager::GiveWayToSiren(Road& road, int laneIndex, Lane& lane, int entryIndex, CarData& car,
                                        float dt) {
    AIVehicleLaneData& e = lane.ActiveAIVehicles[static_cast<std::size_t>(entryIndex)];
    if (laneIndex > 0) {
        Lane& left = road.Lanes[static_cast<std::size_t>(laneIndex - 1)];
        float leftLength = LaneLength(left);
        const LaneBezierHandler* from = lane.Bezier.get();
        const LaneBezierHandler* to = left.Bezier.get();
        if (from && to && leftLength > 0.0f &&
            CanJoinLane(left, e, DistanceBetweenVehicles / leftLength, false)) {
            bool detailed = e.CalculationMode < 3;
            car.LaneChangePositionOffset =
                from->GetPosition(e.VehicleProgress, detailed) - to->GetPosition(e.VehicleProgress, detailed);
            car.IsChangingLane = true;
            AIVehicleLaneData moved(e.VehicleID, e.VehicleProgress, e.VehicleSpeed);
            lane.ActiveAIVehicles.erase(lane.ActiveAIVehicles.begin() + entryIndex);
            --lane.TotalActiveAIVehicles;
            left.InsertByProgress(moved);
            ++left.TotalActiveAIVehicles;
            return;
        }
    }
    // On the kerb-side lane, or with no room on the left: slow down and let it by.
    if (e.VehicleSpeed >= 0.3f) e.VehicleSpeed -= dt;
    car.Speed = e.VehicleSpeed;
}

void TrafficLaneManager::StepLaneChange(CarData& car, float dt) const {
    car.LaneChangePositionOffset =
        Vector3::MoveTowards(car.LaneChangePositionOffset, Vector3::zero(), 2.5f * dt);
    if (car.LaneChangePositionOffset.magnitude() <= 0.1f) car.IsChangingLane = false;
}

bool TrafficLaneManager::ArriveAtLaneEnd(Lane& lane, int entryIndex) {
    AIVehicleLaneData& e = lane.ActiveAIVehicles[static_cast<std::size_t>(entryIndex)];
    if (lane.JointLaneCount < 1) {
        e.VehicleSpeed = 0.0f;
        e.TimeUntilNextProgressCheck = 10.0f;
        return true;
    }
    MapTrafficData& map = *ActiveMapTrafficData;
    bool allAllow = true;
    for (const JointLaneData& j : lane.JointLanes) {
        Lane& next =
            map.RoadData[static_cast<std::size_t>(j.RoadID)].Lanes[static_cast<std::size_t>(j.LaneID)];
        float nextLength = LaneLength(next);
        if (nextLength <= 0.0f || !CanJoinLane(next, e, DistanceBetweenVehicles / nextLength, true)) {
            allAllow = false;
            break;
        }
    }
    if (!allAllow) {
        e.VehicleSpeed = 0.0f;
        if (e.CalculationMode == 3)
            e.TimeUntilNextProgressCheck = 1.0f;
        else if (e.CalculationMode == 2)
            e.TimeUntilNextProgressCheck = 0.5f;
        return true;
    }
    const JointLaneData& pick =
        lane.JointLanes[static_cast<std::size_t>(Random::Range(0, lane.JointLaneCount))];
    Lane& next =
        map.RoadData[static_cast<std::size_t>(pick.RoadID)].Lanes[static_cast<std::size_t>(pick.LaneID)];
    AIVehicleLaneData moved(e.VehicleID, 0.0f, e.VehicleSpeed);
    lane.ActiveAIVehicles.erase(lane.ActiveAIVehicles.begin() + entryIndex);
    --lane.TotalActiveAIVehicles;
    next.InsertByProgress(moved);
    ++next.TotalActiveAIVehicles;
    return false;
}

TrafficLaneManager::BlockageType TrafficLaneManager::GetTrafficBlockState(const Lane& SelectedLane,
                                                                          float MinProgress,
                                                                          float MaxProgress) const {
    // Farthest along first: a search skips the cars at or past the stretch, then the walk ends at the
    // first car on the road at or behind its start. A car off the road is passed over, not a bound: cars
    // drive through it, so within a frame one that passed it may still stand behind it in the list.
    const std::vector<AIVehicleLaneData>& cars = SelectedLane.ActiveAIVehicles;
    auto f = std::partition_point(cars.begin(), cars.end(), [MaxProgress](const AIVehicleLaneData& c) {
        return c.VehicleProgress >= MaxProgress;
    });
    return FirstOnRoadInStretch(cars, static_cast<std::size_t>(f - cars.begin()), MinProgress, MaxProgress);
}

TrafficLaneManager::BlockageType TrafficLaneManager::CarsAhead(const Lane& lane, std::size_t index,
                                                               float maxProgress) const {
    // The cars ahead of it have not moved yet this frame, so they are in order, and the car itself is
    // short of the stretch's end: where the search would land is a step or two back from it.
    const std::vector<AIVehicleLaneData>& cars = lane.ActiveAIVehicles;
    std::size_t first = index;
    while (first > 0 && cars[first - 1].VehicleProgress < maxProgress) --first;
    if (first == index) return BlockageType::None;  // the walk would end at the car itself, on the road
    return FirstOnRoadInStretch(cars, first, cars[index].VehicleProgress, maxProgress);
}

TrafficLaneManager::BlockageType TrafficLaneManager::FirstOnRoadInStretch(
    const std::vector<AIVehicleLaneData>& cars, std::size_t first, float MinProgress,
    float MaxProgress) const {
    for (auto f = cars.begin() + static_cast<std::ptrdiff_t>(first); f != cars.end(); ++f) {
        if (!CarObjects[static_cast<std::size_t>(f->VehicleID)].IsOnRoad) continue;
        if (f->VehicleProgress <= MinProgress) break;
        if (f->VehicleProgress < MaxProgress)
            return f->LastBlockageReason == BlockageType::Player ? BlockageType::Player : BlockageType::AI;
    }
    return BlockageType::None;
}

TrafficLaneManager::BlockageType TrafficLaneManager::IsVehicleInProgress(Lane& SelectedLane,
                                                                         float MinProgress,
                                                                         int CalculationMode,
                                                                         float DistanceMultiplier) {
    float length = LaneLength(SelectedLane);
    if (length <= 0.0f) return BlockageType::None;
    return BlockageInStretch(SelectedLane, MinProgress,
                             MinProgress + DistanceBetweenVehicles / length * DistanceMultiplier,
                             CalculationMode);
}

TrafficLaneManager::BlockageType TrafficLaneManager::BlockageInStretch(Lane& SelectedLane, float MinProgress,
                                                                       float maxProgress,
                                                                       int CalculationMode) {
    return BlockageBeyondCars(SelectedLane, MinProgress, maxProgress, CalculationMode,
                              GetTrafficBlockState(SelectedLane, MinProgress, maxProgress));
}

TrafficLaneManager::BlockageType TrafficLaneManager::BlockageBeyondCars(Lane& SelectedLane, float MinProgress,
                                                                        float maxProgress,
                                                                        int CalculationMode, BlockageType b) {
    if (b != BlockageType::None || CalculationMode > 1 || monitoredPositions.empty()) return b;

    // The start of the following lanes; the same for every monitored object, so asked once.
    if (maxProgress >= 1.0f && SelectedLane.JointLaneCount > 0) {
        MapTrafficData& map = *ActiveMapTrafficData;
        for (const JointLaneData& j : SelectedLane.JointLanes) {
            Lane& next =
                map.RoadData[static_cast<std::size_t>(j.RoadID)].Lanes[static_cast<std::size_t>(j.LaneID)];
            float nextLength = LaneLength(next);
            if (nextLength <= 0.0f) continue;
            b = GetTrafficBlockState(next, -1.0f, DistanceBetweenVehicles / nextLength);
            if (b != BlockageType::None) return b;
        }
    }
    if (CalculationMode > 0) return BlockageType::None;
    return IsPlayerInWindow(SelectedLane, MinProgress, maxProgress) ? monitoredBlockage : BlockageType::None;
}

bool TrafficLaneManager::IsPlayerInWindow(const Lane& lane, float minProgress, float maxProgress) const {
    const LaneBezierHandler* curve = lane.Bezier.get();
    if (!curve) return false;
    Vector2 a = Flat(curve->GetPosition(minProgress, true));
    Vector2 b = Flat(curve->GetPosition(maxProgress, true));
    Quaternion qa = curve->GetDirection(minProgress), qb = curve->GetDirection(maxProgress);
    Vector2 fA = Flat(qa * Vector3::forward()), rA = Flat(qa * Vector3::right());
    Vector2 fB = Flat(qb * Vector3::forward()), rB = Flat(qb * Vector3::right());
    float w = LaneWidth;
    auto within = [w](Vector2 p, Vector2 centre, Vector2 right) {
        return Vector2::Dot(right, (p - (centre - w * right)).normalized()) >= 0.0f &&
               Vector2::Dot(-right, (p - (centre + w * right)).normalized()) >= 0.0f;
    };
    for (Vector3 m : monitoredPositions) {
        Vector2 p = Flat(m);
        if (Vector2::Dot(fA, (p - a).normalized()) < 0.0f || Vector2::Dot(-fB, (p - b).normalized()) < 0.0f)
            continue;
        if (within(p, a, rA) || within(p, b, rB)) return true;
    }
    return false;
}

bool TrafficLaneManager::CanJoinLane(Lane& NewLane, const AIVehicleLaneData& CurVehicleLaneData,
                                     float CarDistance, bool IsRoadChange) {
    const AIVehicleLaneData& e = CurVehicleLaneData;
    if (!IsRoadChange) {
        // The stretch one gap behind to one gap ahead of the car's place on the new lane.
        return IsVehicleInProgress(NewLane, e.VehicleProgress - CarDistance, e.CalculationMode, 2.0f) ==
               BlockageType::None;
    }
    Road& road = ActiveMapTrafficData->RoadData[static_cast<std::size_t>(NewLane.RoadID)];
    if (road.RoadClosed) return false;
    // From just before the start: a car that has only just joined sits at progress 0.
    if (road.IntersectionID < 0) {
        BlockageType b = IsVehicleInProgress(NewLane, -kJustJoined, 0, 1.0f);
        return b == BlockageType::None || b == BlockageType::PlayerSiren;
    }
    // A junction lane takes one car at a time at its start, whatever the other lanes say.
    const float length = LaneLength(NewLane);
    if (length > 0.0f &&
        GetTrafficBlockState(NewLane, -kJustJoined, DistanceBetweenVehicles / length) != BlockageType::None)
        return false;
    if (NewLane.WaitForClearIntersection) {
        for (const Lane& other : road.Lanes)
            if (&other != &NewLane && !other.DontWaitForThisLane && !other.ActiveAIVehicles.empty())
                return false;
        return true;
    }
    if (NewLane.DontWaitForThisLane) return true;
    for (const Lane& other : road.Lanes)
        if (other.WaitForClearIntersection && !other.ActiveAIVehicles.empty()) return false;
    return true;
}

float TrafficLaneManager::UpdateAICalculationMode(AIVehicleLaneData& LaneData, Lane& CurLane,
                                                  Vector3 Position) {
    int level = DetailLevelFor(NearestMonitoredSqrDistance(Position));
    CarData& car = CarObjects[static_cast<std::size_t>(LaneData.VehicleID)];
    if (level == LaneData.CalculationMode) {
        if (level == 2 && car.IsOnRoad) AlignToRoad(car, CurLane, LaneData, Position, 1.0f, false);
    } else {
        LaneData.CalculationMode = level;
        ApplyDetailLevel(car, CurLane, LaneData, Position, level);
    }
    return DetailCheckDelay(level, car.IsOnRoad);
}

void TrafficLaneManager::ApplyDetailLevel(CarData& car, Lane& lane, AIVehicleLaneData& e, Vector3 position,
                                          int level) {
    Rigidbody* body = car.VehicleBody.get();
    if (level == 3) {
        TrafficCarBody::SetKinematic(body, TrafficCarBody::Collisions::Off);
        TrafficCarBody::Teleport(car, DespawnCarPosition);
        return;
    }
    if (!car.IsOnRoad) {
        TrafficCarBody::SetPhysical(body);
        return;
    }
    if (level == 0) {
        AlignToRoad(car, lane, e, position, 1.0f, true);
        TrafficCarBody::SetKinematic(body, TrafficCarBody::Collisions::On);
        return;
    }
    TrafficCarBody::SetKinematic(
        body, level == 1 ? TrafficCarBody::Collisions::On : TrafficCarBody::Collisions::Off);
    AlignToRoad(car, lane, e, position, 1.0f, true);
}

void TrafficLaneManager::AlignToRoad(CarData& CurCarData, Lane& CurLane,
                                     AIVehicleLaneData& CurVehicleLaneData, Vector3 WantedVehiclePosition,
                                     float DeltaTime, bool ForceRaycast) {
    CarData& car = CurCarData;
    AIVehicleLaneData& e = CurVehicleLaneData;
    Vector3 w = WantedVehiclePosition;
    GameObject* obj = car.VehicleObj.get();
    const LaneBezierHandler* curve = CurLane.Bezier.get();
    if (e.CalculationMode > 2 || !obj || !curve) {
        car.LastTargetPosition = w;
        return;
    }
    Transform* body = obj->transform();
    // Tilt and heading are worked out here and written to the car once: every write walks its parts.
    const Quaternion current = body->rotation();
    Quaternion rotation = current;
    float yaw = Yaw(rotation);
    float targetYaw = Yaw(curve->GetDirection(e.VehicleProgress));
    float newYaw = Mathf::LerpAngle(yaw, targetYaw, DeltaTime * 10.0f);

    float y = w.y;
    if (!NeverRaycast) {
        car.LastYBezierPos = w.y;
        bool cast;
        if (ForceRaycast)
            cast = true;
        else if (OnlyRaycastWhenActivated)
            cast = false;
        else if (car.TimeSinceLastValidRaycast < static_cast<float>(e.CalculationMode + 1) * DeltaTime)
            cast = false;
        else
            cast = RaycastsThisFrame < MaxRaycastsPerFrame ||
                   (e.CalculationMode == 0 && RaycastsThisFrame < 2 * MaxRaycastsPerFrame) ||
                   car.TimeSinceLastValidRaycast > (RaycastsThisFrame < 1 ? 5.0f : 6.0f) * DeltaTime;
        RaycastHit hit;
        bool grounded = false;
        if (cast) {
            ++RaycastsThisFrame;
            grounded = Physics::Raycast(w + Vector3(0.0f, 10.0f, 0.0f), Vector3::down(), hit, 30.0f,
                                        RoadLayer.value);
        }
        if (grounded) {
            rotation = Quaternion::FromToRotation(Vector3::up(), SafeUp(hit.normal));
            y = ForceRaycast ? hit.point.y : Mathf::Lerp(car.LastYPoint, hit.point.y, DeltaTime * 30.0f);
            car.TimeSinceLastValidRaycast = 0.0f;
            car.RaycastUpVector = hit.normal;
            car.LastYPoint = y;
            car.RaycastYPoint = hit.point.y;
        } else {
            car.TimeSinceLastValidRaycast += DeltaTime;
            rotation = Quaternion::FromToRotation(Vector3::up(), SafeUp(car.RaycastUpVector));
            y = Mathf::Lerp(car.LastYPoint, car.RaycastYPoint, DeltaTime * 30.0f);
            car.LastYPoint = y;
        }
        yaw = Yaw(rotation);
    }
    // Up along the road, then turned about that up to the new heading.
    rotation = rotation * Quaternion::AngleAxis(Mathf::DeltaAngle(yaw, newYaw), Vector3::up());
    if (!SameTurn(rotation, current)) body->SetRotation(rotation);
    if (e.CalculationMode == 0) {
        float spin = DeltaTime * 360.0f * e.VehicleSpeed;
        for (const Ref<Transform>& wheel : car.Wheels)
            if (wheel) wheel->Rotate(Vector3::right(), spin, Space::Self);
    }
    car.LastTargetPosition = {w.x, y, w.z};
}

void TrafficLaneManager::FixedUpdate() {
    if (!IsRunning()) return;
    MoveBodiesTowardTargets(Time::fixedDeltaTime());
}

void TrafficLaneManager::MoveBodiesTowardTargets(float step) {
    MapTrafficData& map = *ActiveMapTrafficData;
    int roads = std::min(map.RoadCount, static_cast<int>(map.RoadData.size()));
    for (int r = 0; r < roads; ++r) {
        for (Lane& lane : map.RoadData[static_cast<std::size_t>(r)].Lanes) {
            for (const AIVehicleLaneData& e : lane.ActiveAIVehicles) {
                if (e.CalculationMode > 2) {
                    if (ShortRoadOptimization) break;
                    continue;
                }
                CarData& car = CarObjects[static_cast<std::size_t>(e.VehicleID)];
                if (!car.IsOnRoad && !car.IsAllowedOffRoadMovement) continue;  // hit cars move by physics
                Vector3 current = TrafficCarBody::Position(car);
                if (current == DespawnCarPosition) {
                    TrafficCarBody::Teleport(car, car.LastTargetPosition);
                    continue;
                }
                Vector3 target = car.LastTargetPosition;
                if (car.IsAllowedOffRoadMovement || car.IsChangingLane)
                    target += car.LaneChangePositionOffset;
                TrafficCarBody::Move(car, Vector3::Lerp(current, target, step * 15.0f));
            }
        }
    }
}

}  // namespace game
