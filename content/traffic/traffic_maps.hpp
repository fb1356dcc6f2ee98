#pragma once
// The road graphs of the two maps, both centred on the wrapping world's
// origin. Map 0 is a small city: a grid of avenues (two lanes each way) and
// streets (one lane each way) inside a ring road, curved connectors out to
// it, and a quiet loop east of the ring past the petrol station and the
// lake. Map 1 is countryside: a winding loop over hills with one cross road.
#include <vector>

#include "content/traffic/road_graph.hpp"

namespace content {

struct TrafficMaps {
    // Side of the square, wrapping world; the world is centred on the origin.
    static constexpr float WorldSide = 4496.0f;
    // Both maps share the world's centre: the vehicles wrap around it.
    static constexpr Vector3 Map1Origin{0.0f, 0.0f, 0.0f};

    // Map 0's grid lines: avenues at +-AvenueLine, streets at +-StreetLine.
    static constexpr float AvenueLine = 80.0f;
    static constexpr float StreetLine = 240.0f;
    static constexpr float RingHalfSize = 330.0f;  // the ring road's distance from the centre
    // Beside the quiet loop: the lake's middle and the petrol station's forecourt.
    static constexpr Vector3 LakeSite{640.0f, 0.0f, -30.0f};
    static constexpr Vector3 PetrolStation{450.0f, 0.0f, 212.0f};

    // Where a map's vehicle starts: on the kerb lane of a quiet road, facing along it.
    struct Pose {
        Vector3 Position;
        Vector3 Forward;
    };
    static Pose Spawn(int mapId);

    static RoadGraph Map0();
    static RoadGraph Map1();
    // Map 0's ring road as a closed polyline along its centre line, clockwise,
    // with the curved corners sampled.
    static std::vector<Vector3> RingPath();
    // The point `distance` units along RingPath (wrapping round).
    static Vector3 RingPoint(const std::vector<Vector3>& path, float distance);
};

}  // namespace content
