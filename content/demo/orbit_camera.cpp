/*
 * Turns the yaw by drag, keys or idle drift, in that order of preference, then places the camera
 * from yaw, pitch and distance.
 */
#include "content/demo/orbit_camera.hpp"

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quaternion.hpp"

namespace content {

using namespace engine;

void OrbitCamera::LateUpdate() {
    // Unscaled time keeps the camera turning while game time is slowed or stopped.
    float dt = Time::unscaledDeltaTime();
    float keys = Input::HasAxis("Horizontal") ? Input::GetAxis("Horizontal") : 0.0f;
    bool dragging = Input::GetMouseButton(0) && Input::HasAxis("Mouse X");
    if (dragging) {
        // Mouse movement is already a per-frame amount, so it is not multiplied by dt.
        yaw += Input::GetAxis("Mouse X") * DragDegreesPerUnit;
    } else if (keys != 0.0f) {
        yaw += keys * KeyDegreesPerSecond * dt;
    } else {
        yaw += IdleDegreesPerSecond * dt;
    }
    yaw = Mathf::Repeat(yaw, 360.0f);
    Distance = Mathf::Clamp(Distance - Input::mouseScrollDelta().y * ZoomPerNotch, MinDistance, MaxDistance);

    Quaternion q = Quaternion::Euler(PitchDegrees, yaw, 0.0f);
    Vector3 position = Target + q * Vector3{0.0f, 0.0f, -Distance};
    transform()->SetPositionAndRotation(position, Quaternion::LookRotation(Target - position));
}

}  // namespace content
