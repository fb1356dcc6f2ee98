/*
 * Moves its object round a closed path: Update turns speed and frame time into distance, and Place
 * works out the pose from that distance.
 */
#include "content/traffic/scripted_player_marker.hpp"

#include "content/traffic/traffic_maps.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"

namespace content {

using namespace engine;

void ScriptedPlayerMarker::Update() {
    Distance += Speed * Time::deltaTime();
    Place();
}

void ScriptedPlayerMarker::Place() {
    Vector3 here = TrafficMaps::RingPoint(Path, Distance);
    Vector3 ahead = TrafficMaps::RingPoint(Path, Distance + 2.0f);
    Vector3 dir = ahead - here;
    // With no heading to the point 2 units on, the old rotation stays and LaneOffset is not
    // applied.
    if (dir == Vector3::zero()) {
        transform()->SetPosition(here);
        return;
    }
    Vector3 right = Vector3::Cross(Vector3::up(), dir).normalized();
    transform()->SetPositionAndRotation(here + right * LaneOffset, Quaternion::LookRotation(dir));
}

}  // namespace content
