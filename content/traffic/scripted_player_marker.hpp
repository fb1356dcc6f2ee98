#pragma once
// A stand-in for the player's vehicle: drives along a closed path at a set
// speed, facing along it. Traffic monitors it like a real vehicle.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/vector3.hpp"

namespace content {

class ScriptedPlayerMarker : public engine::Component {
public:
    std::vector<engine::Vector3> Path;  // closed polyline
    float Speed = 30.0f;                // world units per second
    float Distance = 0.0f;              // travelled along the path
    float LaneOffset = 0.0f;            // kept this far right of the path

    void Update() override;
    // Places the marker `Distance` along the path now.
    void Place();
};

}  // namespace content
