#pragma once
// Circles a point at a fixed height, looking at it. Dragging with the left
// mouse button or the horizontal axis turns it, the wheel moves it closer or
// further; left alone it keeps turning slowly.
#include "engine/core/component.hpp"
#include "engine/math/vector3.hpp"

namespace content {

class OrbitCamera : public engine::Component {
public:
    engine::Vector3 Target{0.0f, 0.5f, 0.0f};
    float Distance = 14.0f;
    float MinDistance = 4.0f;
    float MaxDistance = 40.0f;
    float PitchDegrees = 25.0f;
    float IdleDegreesPerSecond = 12.0f;
    float KeyDegreesPerSecond = 90.0f;
    float DragDegreesPerUnit = 3.0f;  // per unit of "Mouse X" (a tenth of a pixel)
    float ZoomPerNotch = 1.0f;

    void LateUpdate() override;
    float yawDegrees() const { return yaw; }

private:
    float yaw = 0.0f;
};

}  // namespace content
