#pragma once
// What a road carries besides its asphalt: lane and centre markings, edge
// lines, stop lines where it meets a junction, and on city streets a kerb
// and a pavement each side. All of it goes into a static batch.
#include <vector>

#include "content/world/static_batch.hpp"

namespace content {

struct RoadDressing {
    static constexpr float PavementWidth = 3.0f;
    static constexpr float KerbHeight = 0.15f;

    struct Edge {
        std::vector<engine::Vector3> Centre;  // the road's centre line, a point every metre or two
        int LanesPerDirection = 1;
        float LaneSpacing = 3.5f;
        bool Pavements = false;
        bool StopAtStart = false;  // the reverse direction ends at a junction at the first point
        bool StopAtEnd = false;    // the forward direction ends at a junction at the last point
    };

    // Half the asphalt's width for `lanes` lanes each way.
    static float HalfWidth(int lanes, float laneSpacing) { return float(lanes) * laneSpacing + 0.5f; }
    static void Add(StaticBatch& batch, const Edge& edge);
    // The stretch of `points` from `from` to `to` metres along it.
    static std::vector<engine::Vector3> Stretch(const std::vector<engine::Vector3>& points, float from,
                                                float to);
    static float Length(const std::vector<engine::Vector3>& points);
};

}  // namespace content
