#pragma once
// Saves the frame drawn in frame N as a PNG and asks the app to quit. Add it
// after the renderer: it reads the frame before the window shows it.
#include <string>

#include "engine/app/engine_module.hpp"
#include "engine/render/renderer.hpp"

namespace app {

class ScreenshotCapture : public engine::EngineModule {
public:
    ScreenshotCapture(engine::Renderer& renderer, std::string path, long long frame)
        : renderer(renderer), path(std::move(path)), frame(frame) {}

    void Render(engine::Scene& scene) override;
    // Whether the picture was written (false before frame N too).
    bool saved() const { return done; }

private:
    engine::Renderer& renderer;
    std::string path;
    long long frame;
    long long rendered = 0;
    bool done = false;
};

}  // namespace app
