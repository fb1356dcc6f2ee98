#pragma once
// F3 shows frame times (average and worst over the last half second) in the
// window's title.
#include <chrono>
#include <string>

#include "engine/app/engine_module.hpp"
#include "engine/platform/window.hpp"

namespace app {

class FrameTimeDisplay : public engine::EngineModule {
public:
    FrameTimeDisplay(engine::Window& window, std::string title);

    void BeginFrame() override;  // reads F3 (add after the input module)
    void EndFrame() override;
    bool showing() const { return show; }

private:
    using Clock = std::chrono::steady_clock;
    engine::Window& window;
    std::string baseTitle;
    bool show = false;
    Clock::time_point last = Clock::now(), windowStart = Clock::now();
    double sumMs = 0.0, worstMs = 0.0;
    int frames = 0;
};

}  // namespace app
