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
#include "engine/core/time.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"

int main(int argc, char** argv) {
    using namespace engine;
    Settings::ParseCommandLine(argc, argv);
    Settings::LoadFile(Application::persistentDataPath() + "/settings.json");
    Settings::ParseCommandLine(argc, argv);  // the command line wins over the file
    Debug::SetLogFile(Application::persistentDataPath() + "/log.txt");
    Graphics::SetActiveTier(Settings::GetInt("graphics.tier", Graphics::HighestTier));
    PlayerPrefs::Open(Application::persistentDataPath() + "/prefs.sqlite");

    long long frames = 600;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoll(argv[++i]);
    }
    auto stats = std::make_shared<content::DemoStats>();
    auto scene = content::BuildDemoScene(stats);
    EngineLoop loop(std::make_unique<DeterministicClock>(1.0 / 60.0));
    loop.SetScene(scene.get());
    RunReport report = HeadlessRunner::Run(loop, frames);
    loop.Shutdown();
    std::printf("DriveGame headless run\n%s", report.ToString().c_str());
    std::printf("demo: %lld updates, %d seconds counted\n", stats->updates, stats->secondsCounted);
    return 0;
}
