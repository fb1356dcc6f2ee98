#pragma once
// Owns all computer-driven traffic: the road networks of every map, the cars
// of the level, the objects traffic is simulated around, closed roads and a
// small pool of impact sparks. Creation, spawning and the public operations
// are in traffic_lane_manager.cpp; the per-frame driving and the per-step
// body moves in traffic_lane_manager_driving.cpp.
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/prefab.hpp"
#include "engine/math/vector2.hpp"
#include "engine/math/vector3.hpp"
#include "game/traffic/car_data.hpp"
#include "game/traffic/car_records.hpp"
#include "game/traffic/map_traffic_data.hpp"
#include "game/traffic/spark_data.hpp"
#include "game/traffic/traffic_enums.hpp"

namespace engine {
class AudioClip;
}

namespace game {
using engine::AudioClip;
using engine::AudioSource;
using engine::Component;
using engine::LayerMask;
using engine::Prefab;
using engine::Ref;
using engine::Routine;
using engine::RoutineHandle;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

class TrafficLaneManager : public Component {
public:
    using BlockageType = game::BlockageType;
    using ActionWhenHit = game::ActionWhenHit;

    static inline TrafficLaneManager* Instance = nullptr;

    ActionWhenHit TrafficActionWhenHit = ActionWhenHit::NothingIgnoreCollisions;
    float DistanceBetweenVehicles = 10.0f;  // world units kept between cars
    bool ShortRoadOptimization = false;
    bool OnlyRaycastWhenActivated = false;
    bool NeverRaycast = false;
    bool EditorDebugMode = false;
    int MapCount = 0;
    std::vector<MapTrafficData> TrafficData;  // index = map id
    // Templates copied for new cars; each must carry a VehicleRefData.
    std::vector<Prefab> CarTemplates;
    // Index = vehicle id; every record stays in place while cars are added.
    CarRecords CarObjects;
    int TotalAIVehicles = 0;
    LayerMask RoadLayer;
    LayerMask PlayerLayer;
    LayerMask AILayer;
    Prefab HitParticle;
    Ref<AudioSource> HitSource;
    std::shared_ptr<AudioClip> BigHitSound;
    std::shared_ptr<AudioClip> SmallHitSound;
    std::vector<SparkData> SparkPool;
    int SparkID = 0;
    int CachedGraphicsTier = 0;
    Vector3 DespawnCarPosition{0.0f, -10000.0f, 0.0f};
    int CachedActiveMap = -1;
    MapTrafficData* ActiveMapTrafficData = nullptr;
    std::vector<Ref<Transform>> TrafficMonitoredTransforms;
    int CachedTrafficMonitoredTransformCount = 0;
    int RaycastCounterFrame = 0;
    int FrameCounter = 0;
    int RaycastsThisFrame = 0;
    int MaxRaycastsPerFrame = 0;
    float LaneWidth = 2.0f;  // half width of a lane for the player-in-lane test

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    // Traffic lane manager operations.
    void SetActiveMap(int MapID);
    void ClearMonitoredTransforms();
    void AddMonitoredTransform(Transform* InTransform);
    void RemoveMonitoredTransform(Transform* InTransform);
    void SpawnRandomTrafficVehicle(int ForceRoad, int ForceLane);
    void DespawnAllTraffic();
    void ResetAllClosedRoads();
    void CloseRoad(int RoadID);
    void CloseIntersection(int IntersectionID);
    void ActivateSparkAt(Vector3 InPos);
    // Null (with a logged error) when the link names no lane of the active map.
    Lane* GetLane(const JointLaneData& Link);
    static Vector2 GetVector2NoY(Vector3 v) { return {v.x, v.z}; }
    static Vector3 GetVector3CustomY(Vector2 v, float CustomY) { return {v.x, CustomY, v.y}; }
    bool IsDespawning() const { return !retiring.empty(); }

    // Driving.
    void UpdateAIMovement(Road& CurRoad, float DeltaTime);
    BlockageType IsVehicleInProgress(Lane& SelectedLane, float MinProgress, int CalculationMode,
                                     float DistanceMultiplier);
    BlockageType GetTrafficBlockState(const Lane& SelectedLane, float MinProgress, float MaxProgress) const;
    bool CanJoinLane(Lane& NewLane, const AIVehicleLaneData& CurVehicleLaneData, float CarDistance,
                     bool IsRoadChange);
    float UpdateAICalculationMode(AIVehicleLaneData& LaneData, Lane& CurLane, Vector3 Position);
    void AlignToRoad(CarData& CurCarData, Lane& CurLane, AIVehicleLaneData& CurVehicleLaneData,
                     Vector3 WantedVehiclePosition, float DeltaTime, bool ForceRaycast);

    // Level-of-detail bands: the squared distance from which each level applies.
    float DetailBandScale() const { return CachedGraphicsTier == 0 ? 0.333f : 1.0f; }
    int DetailLevelFor(float distanceSquared) const;
    // Positions of the monitored objects and the blockage they cause (the
    // siren state of the active vehicle), taken at the start of every frame
    // and before a spawn. Call it after moving them outside a frame.
    void RefreshMonitored();

private:
    // The lane's length, taken from its curve the first time; 0 for a lane without a curve or length.
    static float LaneLength(Lane& lane) {
        if (lane.Length > 0.0f) return lane.Length;
        if (LaneBezierHandler* curve = lane.Bezier.get()) lane.Length = std::max(curve->GetLength(10), 0.0f);
        return lane.Length;
    }
    // Destroys the retiring cars' objects, waiting a frame after every 20th.
    Routine DespawnRoutine();
    // Destroys every retiring car's object now: a despawn that was stopped.
    void FinishDespawn();
    void RecomputeRaycastBudget();
    bool IsRunning() const;
    float NearestMonitoredSqrDistance(Vector3 p) const;
    bool IsPlayerInWindow(const Lane& lane, float minProgress, float maxProgress) const;
    // Sets the body of a car as its new level of detail requires.
    void ApplyDetailLevel(CarData& car, Lane& lane, AIVehicleLaneData& e, Vector3 position, int level);
    void DriveHitCar(Lane& lane, AIVehicleLaneData& e, CarData& car, float dt);
    // What the frame knows of the lane it drives, the same for each of its cars.
    struct LaneInFrame {
        Road& road;
        Lane& lane;
        int index;     // in its road
        float length;  // LaneLength
        float gap;     // DistanceBetweenVehicles in progress of this lane
        float dt;
    };
    // Returns false when the entry left this lane.
    bool DriveOnRoadCar(const LaneInFrame& at, int entryIndex, CarData& car);
    // IsVehicleInProgress past working out the stretch's end.
    BlockageType BlockageInStretch(Lane& SelectedLane, float MinProgress, float maxProgress,
                                   int CalculationMode);
    // The same once the cars of the stretch gave `b`.
    BlockageType BlockageBeyondCars(Lane& SelectedLane, float MinProgress, float maxProgress,
                                    int CalculationMode, BlockageType b);
    // GetTrafficBlockState for the stretch from the car at `index` of the lane being driven to maxProgress.
    BlockageType CarsAhead(const Lane& lane, std::size_t index, float maxProgress) const;
    // GetTrafficBlockState's walk from the first car short of MaxProgress.
    BlockageType FirstOnRoadInStretch(const std::vector<AIVehicleLaneData>& cars, std::size_t first,
                                      float MinProgress, float MaxProgress) const;
    void ReactToBlockage(Road& road, Lane& lane, int laneIndex, int entryIndex, CarData& car, BlockageType b,
                         float dt);
    void GiveWayToSiren(Road& road, int laneIndex, Lane& lane, int entryIndex, CarData& car, float dt);
    void StepLaneChange(CarData& car, float dt) const;
    // Returns false when the entry left this lane.
    bool ArriveAtLaneEnd(Lane& lane, int entryIndex);
    void MoveBodiesTowardTargets(float step);
    // Cache hints for the frame's walk over the roads.
    void PrefetchLanes(const Road& road) const;
    void PrefetchCarLists(const Road& road) const;
    void PrefetchCarRecords(const Road& road) const;
    // The lanes a car standing at this lane's end asks to join.
    void PrefetchJoinedLanes(const Lane& lane) const;
    void ValidateMap(MapTrafficData& map, int mapId) const;

    std::vector<Vector3> monitoredPositions;
    BlockageType monitoredBlockage = BlockageType::Player;
    // Despawned cars whose objects are still to go, oldest first. Nothing
    // points into these records: the cars' handlers let go of them at once.
    std::deque<CarData> retiring;
    RoutineHandle despawnRoutine;
};

}  // namespace game
