#include "game/autopilot/autopilot_driver.hpp"

#include <algorithm>
#include <cmath>

#include "game/traffic/lane_bezier_handler.hpp"

namespace game {

using engine::Vector3;

namespace {

constexpr float kFindReach = 15.0f;     // a lane this near, facing our way, is the one we are on
constexpr float kReturnReach = 120.0f;  // off the road: head for the nearest lane this near
constexpr int kFindSamples = 16;
constexpr float kTrackWindow = 30.0f;  // metres either side of the last place on the lane
constexpr int kTrackSamples = 24;
constexpr float kLost = 15.0f;
constexpr float kBendLook = 30.0f;
constexpr float kBendDegrees = 35.0f;
constexpr float kCorridor = 2.2f;  // half width of the way ahead watched for traffic
constexpr float kWatch = 32.0f;
constexpr float kReverseSeconds = 1.6f;
constexpr float kQueuePatience = 2.5f;  // seconds behind a stopped car before going round it
constexpr float kPassSeconds = 5.0f;
constexpr float kPassOffset = 3.5f;  // one lane over
constexpr float kPassStep = 4.0f;    // metres between the samples of the pass line
constexpr float kPassBehind = 6.0f;  // the pass line starts this far back, beside us

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

float HeadingError(Vector3 forward, Vector3 toTarget) {
    return Vector3::SignedAngle(Flat(forward), Flat(toTarget), Vector3::up());
}

}  // namespace

void AutopilotDriver::Reset() {
    road = lane = nextRoad = nextLane = -1;
    t = 0.0f;
}

const Lane* AutopilotDriver::LaneAt(const MapTrafficData& map, int r, int l) const {
    if (r < 0 || r >= int(map.RoadData.size())) return nullptr;
    const Road& rd = map.RoadData[std::size_t(r)];
    if (l < 0 || l >= int(rd.Lanes.size())) return nullptr;
    const Lane& ln = rd.Lanes[std::size_t(l)];
    return ln.Bezier ? &ln : nullptr;
}

bool AutopilotDriver::FindLane(const MapTrafficData& map, Vector3 position, Vector3 forward) {
    float best = kFindReach * kFindReach;
    for (int r = 0; r < int(map.RoadData.size()); ++r) {
        const Road& rd = map.RoadData[std::size_t(r)];
        for (int l = 0; l < int(rd.Lanes.size()); ++l) {
            const LaneBezierHandler* curve = rd.Lanes[std::size_t(l)].Bezier.get();
            if (!curve) continue;
            for (int i = 0; i <= kFindSamples; ++i) {
                const float u = float(i) / kFindSamples;
                const float d = (Flat(curve->GetPosition(u, true)) - Flat(position)).sqrMagnitude();
                if (d >= best) continue;
                if (Vector3::Dot(Flat(curve->GetVelocity(u)).normalized(), Flat(forward).normalized()) < 0.3f)
                    continue;
                best = d;
                road = r;
                lane = l;
                t = u;
            }
        }
    }
    if (road < 0) return false;
    ChooseNext(map);
    return true;
}

void AutopilotDriver::ChooseNext(const MapTrafficData& map) {
    nextRoad = nextLane = -1;
    const Lane* current = LaneAt(map, road, lane);
    if (!current || current->JointLanes.empty()) return;
    // Busy, wide roads are the interesting ones: each way on is weighted by
    // the lanes of the road it leads to (past a junction piece) and by how
    // close together its cars are, so that a long quiet road does not win on
    // its length.
    auto weight = [&](const JointLaneData& j) {
        const Lane* next = LaneAt(map, j.RoadID, j.LaneID);
        int r = j.RoadID;
        if (next && map.RoadData[std::size_t(r)].IntersectionID >= 0 && !next->JointLanes.empty())
            r = next->JointLanes.front().RoadID;
        if (r < 0 || r >= int(map.RoadData.size())) return 1.0f;
        const Road& rd = map.RoadData[std::size_t(r)];
        int cars = 0;
        float length = 0.0f;
        for (const Lane& l : rd.Lanes) {
            cars += l.TotalActiveAIVehicles;
            if (l.Bezier) length = std::max(length, l.Bezier->GetLength(10));
        }
        const float carsPer100m = float(cars) * 100.0f / std::max(length, 100.0f);
        return 1.0f + 4.0f * float(rd.Lanes.size() - 1) + 2.0f * carsPer100m;
    };
    float total = 0.0f;
    for (const JointLaneData& j : current->JointLanes) total += weight(j);
    float pick = random.Range(0.0f, total);
    const JointLaneData* chosen = &current->JointLanes.back();
    for (const JointLaneData& j : current->JointLanes) {
        pick -= weight(j);
        if (pick <= 0.0f) {
            chosen = &j;
            break;
        }
    }
    nextRoad = chosen->RoadID;
    nextLane = chosen->LaneID;
}

void AutopilotDriver::Track(const MapTrafficData& map, Vector3 position) {
    const Lane* current = LaneAt(map, road, lane);
    if (!current) {
        Reset();
        return;
    }
    LaneBezierHandler& curve = *current->Bezier;
    const float length = std::max(curve.GetLength(10), 0.1f);
    const float window = kTrackWindow / length;
    float best = 1e18f, bestT = t;
    for (int i = 0; i <= kTrackSamples; ++i) {
        const float u = std::clamp(t - window + 2.0f * window * float(i) / kTrackSamples, 0.0f, 1.0f);
        const float d = (Flat(curve.GetPosition(u, true)) - Flat(position)).sqrMagnitude();
        if (d < best) {
            best = d;
            bestT = u;
        }
    }
    if (best > kLost * kLost) {
        Reset();
        return;
    }
    t = std::max(t, bestT);
    if (t >= 0.98f && LaneAt(map, nextRoad, nextLane)) {
        road = nextRoad;
        lane = nextLane;
        t = 0.0f;
        ChooseNext(map);
    }
}

Vector3 AutopilotDriver::Ahead(const MapTrafficData& map, float distance, float& turnDegrees) const {
    const Lane* current = LaneAt(map, road, lane);
    const Vector3 startDir = current->Bezier->GetVelocity(t);
    float u = t;
    int r = road, l = lane, nr = nextRoad, nl = nextLane;
    Vector3 point = current->Bezier->GetPosition(t, true), dir = startDir;
    for (int hops = 0; hops < 8 && current; ++hops) {
        LaneBezierHandler& curve = *current->Bezier;
        const float length = std::max(curve.GetLength(10), 0.1f);
        const float left = (1.0f - u) * length;
        if (distance <= left) {
            const float at = u + distance / length;
            point = curve.GetPosition(at, true);
            dir = curve.GetVelocity(at);
            break;
        }
        distance -= left;
        point = curve.GetPosition(1.0f, true);
        dir = curve.GetVelocity(1.0f);
        // Beyond the planned next lane, the first way on.
        const Lane* next = LaneAt(map, nr, nl);
        if (!next) break;
        r = nr;
        l = nl;
        nr = next->JointLanes.empty() ? -1 : next->JointLanes.front().RoadID;
        nl = next->JointLanes.empty() ? -1 : next->JointLanes.front().LaneID;
        current = LaneAt(map, r, l);
        u = 0.0f;
    }
    turnDegrees = std::abs(Vector3::Angle(Flat(startDir), Flat(dir)));
    return point;
}

bool AutopilotDriver::PassLaneClear(const MapTrafficData& map, const std::vector<Vector3>& cars) const {
    // What we ride in the other lane while passing, and what an oncoming car covers meanwhile.
    const float reach = kPassSeconds * (BendSpeed + CruiseSpeed);
    auto blocks = [&](Vector3 a, Vector3 b) {
        const Vector3 ab = Flat(b - a);
        const float length2 = std::max(ab.sqrMagnitude(), 1e-6f);
        for (Vector3 car : cars) {
            const float u = std::clamp(Vector3::Dot(Flat(car - a), ab) / length2, 0.0f, 1.0f);
            if ((Flat(car - a) - ab * u).magnitude() <= kCorridor) return true;
        }
        return false;
    };
    float turn = 0.0f;
    Vector3 prev = Ahead(map, 0.0f, turn);
    bool first = true;
    for (float d = kPassStep; d < reach + kPassStep; d += kPassStep) {
        const Vector3 next = Ahead(map, d, turn);
        const Vector3 along = Flat(next - prev);
        if (along.sqrMagnitude() < 1e-6f) break;  // the lanes we know end here
        const Vector3 left = Vector3::Cross(along.normalized(), Vector3::up()) * kPassOffset;
        if (first && blocks(prev + left - along.normalized() * kPassBehind, prev + left)) return false;
        if (blocks(prev + left, next + left)) return false;
        first = false;
        prev = next;
    }
    return true;
}

AutopilotDriver::Controls AutopilotDriver::Step(const MapTrafficData& map, Vector3 position, Vector3 forward,
                                                float speed, const std::vector<Vector3>& cars, float dt,
                                                const Vector3* aimAt) {
    Controls c;
    float desired = CruiseSpeed;
    Vector3 target;
    if (aimAt) {
        target = *aimAt;
    } else {
        if (road < 0) FindLane(map, position, forward);
        if (road >= 0) Track(map, position);
        if (road >= 0) {
            float turn = 0.0f;
            target = Ahead(map, 5.0f + 0.7f * speed, turn);
            float bend = 0.0f;
            Ahead(map, kBendLook, bend);
            if (bend > kBendDegrees) desired = BendSpeed;
        } else {
            // Off the road: back to the nearest lane, gently.
            float best = kReturnReach * kReturnReach;
            target = position + forward * 10.0f;
            for (const Road& rd : map.RoadData)
                for (const Lane& ln : rd.Lanes)
                    for (int i = 0; ln.Bezier && i <= kFindSamples; ++i) {
                        const Vector3 p = ln.Bezier->GetPosition(float(i) / kFindSamples, true);
                        const float d = (Flat(p) - Flat(position)).sqrMagnitude();
                        if (d < best) {
                            best = d;
                            target = p;
                        }
                    }
            desired = BendSpeed;
        }
        // Traffic in the way ahead; while passing, on the line it passes along.
        const Vector3 ahead = Flat(forward).normalized();
        const Vector3 left = Vector3::Cross(ahead, Vector3::up()).normalized();
        const bool inOncomingLane = passLeft > 0.0f && !passOnLane && road >= 0;
        float side = passLeft > 0.0f ? passOffset : 0.0f;
        if (inOncomingLane) {
            // The pass line lies one lane over from our lane, wherever in between we are.
            float turn = 0.0f;
            side -= Vector3::Dot(Flat(position - Ahead(map, 0.0f, turn)), left);
        }
        bool blocked = false, headOn = false;
        for (Vector3 car : cars) {
            const Vector3 rel = Flat(car - position);
            const float along = Vector3::Dot(rel, ahead);
            if (along <= 0.0f || along > kWatch) continue;
            if ((rel - ahead * along - left * side).magnitude() > kCorridor) continue;
            headOn = headOn || inOncomingLane;
            desired = std::min(desired, std::max(0.0f, (along - FollowGap) * 0.8f));
            blocked = blocked || along < FollowGap + 4.0f;
        }
        // A car coming the other way on the line we pass along: give the pass up and
        // drop back into our own lane rather than stop head-on to it.
        if (headOn) {
            passLeft = 0.0f;
            queuedFor = 0.0f;
        }
        // Held up behind a car: change lane where the road has another, else pass on the left
        // once the oncoming lane is clear for the whole pass (until then, wait).
        queuedFor = blocked ? queuedFor + dt : 0.0f;
        const Road* rd = road >= 0 ? &map.RoadData[std::size_t(road)] : nullptr;
        const bool sameWayLane = rd && rd->IntersectionID < 0 && rd->Lanes.size() > 1;
        if (queuedFor > kQueuePatience && passLeft <= 0.0f && rd &&
            (sameWayLane || PassLaneClear(map, cars))) {
            queuedFor = 0.0f;
            passLeft = kPassSeconds;
            passOnLane = sameWayLane;
            if (passOnLane) {
                // Lane 0 is nearest the centre line: a higher lane lies to the right.
                passOffset = lane == 0 ? -kPassOffset : kPassOffset;
                lane = lane == 0 ? 1 : lane - 1;
                ChooseNext(map);
            } else {
                passOffset = kPassOffset;
            }
        }
        if (passLeft > 0.0f) {
            passLeft -= dt;
            if (!passOnLane) target += left * passOffset;
            desired = std::max(desired, std::min(BendSpeed, speed + 2.0f));
        }
    }
    c.Turn = std::clamp(HeadingError(forward, target - position) / FullLockDegrees, -1.0f, 1.0f);
    c.Acceleration = aimAt ? 1.0f : std::clamp((desired - speed) * 0.35f, -1.0f, 1.0f);
    // Braking at a standstill would back up: hold still instead.
    if (speed < 1.0f) c.Acceleration = std::max(c.Acceleration, 0.0f);

    // Stuck against something: back out for a moment, steering the other way.
    if (c.Acceleration > 0.2f && speed < 0.7f && reverseLeft <= 0.0f) {
        stuckFor += dt;
        stuckStretch += dt;
    } else if (speed > 2.0f) {
        stuckFor = 0.0f;
        stuckStretch = 0.0;
    }
    longestStuck = std::max(longestStuck, stuckStretch);
    if (stuckFor > StuckSeconds) {
        reverseLeft = kReverseSeconds;
        stuckFor = 0.0f;
    }
    if (reverseLeft > 0.0f) {
        reverseLeft -= dt;
        c.Acceleration = -0.8f;
        c.Turn = -c.Turn;
    }
    return c;
}

}  // namespace game
