#pragma once
// Road surfaces: drawn strips and junction pads on the "Road" layer, each
// with a flat collider the traffic's ground rays and the player's wheels hit.
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/math/vector3.hpp"

namespace content {

class RoadSurfaceBuilder {
public:
    // A road leaving a junction: its direction from the node and its surface width.
    struct PadArm {
        engine::Vector3 Direction;
        float Width = 0.0f;
    };

    // A strip `width` wide along the centre points (at least two).
    static void AddStrip(engine::Scene& scene, engine::Transform* parent,
                         const std::vector<engine::Vector3>& centre, float width);
    // A flat pad at `position` that joins the arms' road ends, `reach` out along each arm.
    static void AddPad(engine::Scene& scene, engine::Transform* parent, engine::Vector3 position,
                       const std::vector<PadArm>& arms, float reach);
    // The pad's outline at the node's height: the convex hull of each arm's end and of
    // its width carried back past the node (which closes the outside of a bend),
    // counter-clockwise seen from above. Empty without arms.
    static std::vector<engine::Vector3> PadOutline(engine::Vector3 position, const std::vector<PadArm>& arms,
                                                   float reach);
};

}  // namespace content
