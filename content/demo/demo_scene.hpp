#pragma once
// A small test world that shows the engine running: a ground, a few boxes
// that spin and bob, a sun, a camera circling the boxes, a looping engine
// hum from the middle box, and a routine that counts seconds.
#include <memory>

#include "engine/core/scene.hpp"

namespace content {

struct DemoStats {
    int secondsCounted = 0;
    long long updates = 0;
};

// Builds and awakens the demo scene; the stats fill in as it runs.
std::unique_ptr<engine::Scene> BuildDemoScene(std::shared_ptr<DemoStats> stats);

}  // namespace content
