#pragma once
// Shapes the world's props and water need beyond the engine's builders.
#include <memory>

#include "engine/render/mesh.hpp"

namespace content {

struct WorldMeshes {
    // A flat disc facing up, centred on the origin.
    static std::shared_ptr<engine::Mesh> Disc(float radius, int segments);
    // A traffic cone: a square foot `foot` wide and a cone of `radius` on it, `height` tall, base at y = 0.
    static std::shared_ptr<engine::Mesh> Cone(float foot, float radius, float height, int segments);
    // A unit-radius ball of few faces for far views: `segments` around, rings
    // at 30 degrees above and below the middle, no slivers at the poles.
    static std::shared_ptr<engine::Mesh> Ball(int segments);
};

}  // namespace content
