#pragma once
// The road graphs of the two maps. Map 0 is a city grid inside a ring road
// with curved connectors; map 1 a small network of its own.
#include <vector>

#include "content/traffic/road_graph.hpp"

namespace content {

struct TrafficMaps {
    // Side of the square, wrapping world; the world is centred on the origin.
    static constexpr float WorldSide = 4496.0f;
    static constexpr int GridSize = 8;              // grid nodes along each side
    static constexpr float GridSpacing = 450.0f;    // between grid nodes
    static constexpr float RingHalfSize = 1900.0f;  // the ring road's distance from the centre

    static constexpr Vector3 Map1Origin{6000.0f, 0.0f, 0.0f};

    static RoadGraph Map0();
    static RoadGraph Map1();
    // Map 0's ring road as a closed polyline along its centre line, clockwise,
    // with the curved corners sampled.
    static std::vector<Vector3> RingPath();
    // The point `distance` units along RingPath (wrapping round).
    static Vector3 RingPoint(const std::vector<Vector3>& path, float distance);
};

}  // namespace content
