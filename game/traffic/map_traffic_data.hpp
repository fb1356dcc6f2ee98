#pragma once
// The road network of one map as traffic sees it, and the per-lane list of
// vehicles on it. Plain records; the traffic manager owns them.
#include <cstdint>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "game/traffic/lane_bezier_handler.hpp"
#include "game/traffic/traffic_enums.hpp"

namespace game {
using engine::GameObject;
using engine::Ref;
using engine::Transform;

// A lane of the active map a vehicle may continue into.
struct JointLaneData {
    std::int32_t RoadID = 0;
    std::int32_t LaneID = 0;

    JointLaneData() = default;
    JointLaneData(int InRoadID, int InLaneID) : RoadID(InRoadID), LaneID(InLaneID) {}
};

// One vehicle's entry on one lane. Kept small: the per-frame loop walks these in order.
struct AIVehicleLaneData {
    std::int32_t VehicleID = 0;
    float VehicleProgress = 0.0f;      // 0 start ... 1 end
    float VehicleSpeed = 0.0f;         // 1 cruising, 0 standing
    std::int32_t CalculationMode = 4;  // level of detail 0 ... 3; 4 = none applied yet
    float TimeUntilNextProgressCheck = 0.0f;
    float TimeUntilNextDistanceCheck = 0.0f;
    float TimeUntilHornCanBeUsedAgain = 0.0f;
    BlockageType LastBlockageReason = BlockageType::None;

    AIVehicleLaneData() = default;
    AIVehicleLaneData(int InVehicleID, float InVehicleProgress, float InSpeed)
        : VehicleID(InVehicleID), VehicleProgress(InVehicleProgress), VehicleSpeed(InSpeed) {}
};

// Fields the frame reads for every lane come first, so skipping an empty
// lane touches one cache line.
struct Lane {
    std::vector<AIVehicleLaneData> ActiveAIVehicles;  // in the order they entered
    int TotalActiveAIVehicles = 0;                    // always the size of ActiveAIVehicles
    int JointLaneCount = 0;                           // 0 makes the lane a dead end
    Ref<LaneBezierHandler> Bezier;
    int RoadID = 0;
    bool WaitForClearIntersection = false;
    bool DontWaitForThisLane = false;
    std::vector<JointLaneData> JointLanes;
    int TotalInactiveAIVehicles = 0;
    Ref<Transform> StartLane;
    Ref<Transform> EndLane;
};

struct Road {
    Ref<GameObject> RoadObj;
    int LaneCount = 0;
    int IntersectionID = -1;  // -1 ordinary; 0 or more: a piece of that intersection
    bool RoadClosed = false;
    std::vector<Lane> Lanes;
};

struct MapTrafficData {
    int RoadCount = 0;
    std::vector<Road> RoadData;
};

}  // namespace game
