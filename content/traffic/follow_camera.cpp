/*
 * Places a camera behind and above its target after the frame's updates, and turns it to a point
 * ahead of the target.
 */
#include "content/traffic/follow_camera.hpp"

#include <cmath>

#include "engine/core/time.hpp"

namespace content {

using namespace engine;

Vector3 FollowCamera::Wanted() const {
    Vector3 back = Target->forward();
    back.y = 0.0f;
    // A target facing straight up or down has no level heading, so world forward is used.
    back = back.sqrMagnitude() > 1e-6f ? back.normalized() : Vector3::forward();
    return Target->position() - back * Distance + Vector3::up() * Height;
}

void FollowCamera::LateUpdate() {
    if (!Target) return;
    // Frame-rate independent easing toward the wanted place.
    float k = 1.0f - std::exp(-FollowRate * Time::deltaTime());
    // At rate 3 and 60 frames a second, k is about 0.049.
    transform()->SetPosition(Vector3::Lerp(transform()->position(), Wanted(), k));
    transform()->LookAt(Target->position() + Target->forward() * LookAhead);
}

void FollowCamera::Snap() {
    if (!Target) return;
    transform()->SetPosition(Wanted());
    transform()->LookAt(Target->position() + Target->forward() * LookAhead);
}

}  // namespace content
