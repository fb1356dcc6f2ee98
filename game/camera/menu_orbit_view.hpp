#pragma once
// The menu's view: while the camera manager is in menu mode, the main
// camera circles slowly over a point of the map, looking down at it.
#include "engine/core/component.hpp"
#include "engine/math/vector3.hpp"

namespace game {

class MenuOrbitView : public engine::Component {
public:
    engine::Vector3 Center;
    float Radius = 445.0f;
    float Height = 140.0f;
    float DegreesPerSecond = 3.0f;
    float AngleDegrees = 216.0f;  // where the circle starts, 0 along +Z

    // After the camera manager, which leaves the camera alone in menus.
    int ExecutionOrder() const override { return 110; }
    void LateUpdate() override;
};

}  // namespace game
