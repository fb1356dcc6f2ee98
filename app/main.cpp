// The game's executable. For now it runs the engine's demo scene headless
// and prints a report.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/demo/demo_scene.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/app/headless_runner.hpp"
#include "engine/core/debug.hpp"

int main(int argc, char** argv) {
    long long frames = 600;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoll(argv[++i]);
        }
    }
    auto stats = std::make_shared<content::DemoStats>();
    auto scene = content::BuildDemoScene(stats);
    engine::EngineLoop loop(std::make_unique<engine::DeterministicClock>(1.0 / 60.0));
    loop.SetScene(scene.get());
    engine::RunReport report = engine::HeadlessRunner::Run(loop, frames);
    loop.Shutdown();
    std::printf("DriveGame headless run\n%s", report.ToString().c_str());
    std::printf("demo: %lld updates, %d seconds counted\n", stats->updates, stats->secondsCounted);
    return 0;
}
