#pragma once
// Puts the engine together and runs the scene: in a window with SDL devices
// and the OpenGL renderer when a display is present, otherwise headless with
// the null backends and a printed report.
#include "app/app_options.hpp"

namespace engine {
class EngineLoop;
class Renderer;
}  // namespace engine

namespace app {

class GameApp {
public:
    explicit GameApp(AppOptions options) : options(std::move(options)) {}
    // The process exit code.
    int Run();

private:
    // False when no window could be opened.
    bool RunWindowed(int& exitCode);
    int RunHeadless();
    // The part both share: renderer, screenshot, the scene, the run. Returns
    // the exit code.
    int RunScene(engine::EngineLoop& loop, engine::Renderer& renderer, bool headless);

    AppOptions options;
};

}  // namespace app
