#pragma once
// Says when the main menu is first on screen, counted from the process's
// start, and asks the app to quit (--quit-at-menu). Add it after the window
// and the renderer: its EndFrame comes after the frame was shown.
#include <functional>
#include <string>

#include "engine/app/engine_module.hpp"

namespace app {

class MenuDrawnProbe : public engine::EngineModule {
public:
    // `menuShown` tells whether the menu screen is active; `where` names the output ("window", "headless").
    MenuDrawnProbe(std::function<bool()> menuShown, std::string where)
        : menuShown(std::move(menuShown)), where(std::move(where)) {}

    void Render(engine::Scene& scene) override;
    void EndFrame() override;
    bool reported() const { return done; }

    // Milliseconds since the kernel started this process (-1 where it cannot tell).
    static double MillisecondsSinceProcessStart();

private:
    std::function<bool()> menuShown;
    std::string where;
    bool drawnWithMenu = false;
    bool done = false;
};

}  // namespace app
