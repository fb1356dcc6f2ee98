#pragma once
// The road network of one map as traffic sees it, and the per-lane list of
// vehicles on it. Plain records; the traffic manager owns them.
#include <algorithm>
#include <cstddef>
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
    // Farthest along first; cars as far along as each other keep the order they came in. The blocking
    // check finds the cars of a stretch by a search instead of a walk over the whole lane.
    std::vector<AIVehicleLaneData> ActiveAIVehicles;
    int TotalActiveAIVehicles = 0;  // always the size of ActiveAIVehicles
    int JointLaneCount = 0;         // 0 makes the lane a dead end
    // The curve's length (GetLength(10)), kept here by the traffic manager once it is known, so the frame
    // reaches the curve only for cars that need a place on it. 0 until then; reset by SetActiveMap.
    float Length = 0.0f;
    Ref<LaneBezierHandler> Bezier;
    int RoadID = 0;
    bool WaitForClearIntersection = false;
    bool DontWaitForThisLane = false;
    std::vector<JointLaneData> JointLanes;
    int TotalInactiveAIVehicles = 0;
    Ref<Transform> StartLane;
    Ref<Transform> EndLane;

    // Adds a vehicle behind every car at least as far along and returns its index; the count is the
    // caller's to keep.
    std::size_t InsertByProgress(const AIVehicleLaneData& entry) {
        auto at = std::upper_bound(
            ActiveAIVehicles.begin(), ActiveAIVehicles.end(), entry.VehicleProgress,
            [](float progress, const AIVehicleLaneData& car) { return progress > car.VehicleProgress; });
        auto placed = ActiveAIVehicles.insert(at, entry);  // may move the storage: begin() after it
        return static_cast<std::size_t>(placed - ActiveAIVehicles.begin());
    }
    // Puts back in order the cars that passed another during a frame (only a car knocked off the lane
    // stands still to be passed): one look at each car when nothing passed.
    void RestoreProgressOrder() {
        std::vector<AIVehicleLaneData>& cars = ActiveAIVehicles;
        for (std::size_t i = 1; i < cars.size(); ++i) {
            if (!(cars[i].VehicleProgress > cars[i - 1].VehicleProgress)) continue;
            AIVehicleLaneData passing = cars[i];
            std::size_t j = i;
            for (; j > 0 && cars[j - 1].VehicleProgress < passing.VehicleProgress; --j) cars[j] = cars[j - 1];
            cars[j] = passing;
        }
    }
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
