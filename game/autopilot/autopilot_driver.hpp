#pragma once
// The autopilot's hands: follows a map's lanes with the vehicle, steering
// toward a point on the lane chain ahead, slowing for bends and for traffic
// in its way, and backing out when it has been stuck. At the end of a lane
// it takes one of the lanes that join it, picked by its own seeded source,
// so a run is the same for the same seed.
#include <vector>

#include "engine/math/random.hpp"
#include "engine/math/vector3.hpp"
#include "game/traffic/map_traffic_data.hpp"

namespace game {

class AutopilotDriver {
public:
    struct Controls {
        float Turn = 0.0f;          // -1 left ... 1 right
        float Acceleration = 0.0f;  // -1 brake or reverse ... 1 full throttle
    };

    float CruiseSpeed = 15.0f;      // m/s on a straight
    float BendSpeed = 8.0f;         // m/s where the lanes ahead turn hard
    float FullLockDegrees = 25.0f;  // heading error that gives a full turn
    float FollowGap = 12.0f;        // m behind a car ahead, beyond which it speeds up
    float StuckSeconds = 3.0f;      // slow this long with throttle on: back out

    explicit AutopilotDriver(std::uint32_t seed = 1) : random(seed) {}

    // `cars`: positions of the traffic around. `aimAt`, when given, is steered for
    // instead of the lanes (a deliberate collision course).
    Controls Step(const MapTrafficData& map, engine::Vector3 position, engine::Vector3 forward, float speed,
                  const std::vector<engine::Vector3>& cars, float dt, const engine::Vector3* aimAt = nullptr);

    // Forgets the lane it was on (after a respawn or a map change).
    void Reset();
    // Seconds of the longest stretch spent stuck so far, and now.
    double LongestStuck() const { return longestStuck; }
    bool Reversing() const { return reverseLeft > 0.0f; }
    int RoadId() const { return road; }
    int LaneId() const { return lane; }

private:
    const Lane* LaneAt(const MapTrafficData& map, int r, int l) const;
    bool FindLane(const MapTrafficData& map, engine::Vector3 position, engine::Vector3 forward);
    void Track(const MapTrafficData& map, engine::Vector3 position);
    void ChooseNext(const MapTrafficData& map);
    // The point `distance` metres on along the lane chain, and the heading change on the way.
    engine::Vector3 Ahead(const MapTrafficData& map, float distance, float& turnDegrees) const;
    // No traffic on the line one lane to the left, from beside us to as far as a pass needs.
    bool PassLaneClear(const MapTrafficData& map, const std::vector<engine::Vector3>& cars) const;

    engine::RandomSource random;
    int road = -1, lane = -1;
    float t = 0.0f;
    int nextRoad = -1, nextLane = -1;
    float stuckFor = 0.0f, reverseLeft = 0.0f;
    float queuedFor = 0.0f, passLeft = 0.0f, passOffset = 0.0f;
    bool passOnLane = false;
    double stuckStretch = 0.0, longestStuck = 0.0;
};

}  // namespace game
