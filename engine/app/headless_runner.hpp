#pragma once
// Runs an engine loop for a number of frames and reports how long they took.
#include <string>

#include "engine/app/engine_loop.hpp"

namespace engine {

struct RunReport {
    long long frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    double medianFrameMs = 0.0;
    double p99FrameMs = 0.0;
    double worstFrameMs = 0.0;
    std::string ToString() const;
};

class HeadlessRunner {
public:
    // Runs `frames` frames (fewer if quit is requested) and measures each.
    static RunReport Run(EngineLoop& loop, long long frames);
};

}  // namespace engine
