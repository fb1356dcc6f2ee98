#pragma once
// Road surfaces: drawn strips and junction pads on the "Road" layer, each
// with a flat collider the traffic's ground rays and the player's wheels hit.
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/math/vector3.hpp"

namespace content {

class RoadSurfaceBuilder {
public:
    // A strip `width` wide along the centre points (at least two).
    static void AddStrip(engine::Scene& scene, engine::Transform* parent,
                         const std::vector<engine::Vector3>& centre, float width);
    // A square pad `size` wide centred on `position`.
    static void AddPad(engine::Scene& scene, engine::Transform* parent, engine::Vector3 position, float size);
};

}  // namespace content
