#pragma once
// Saves the frame just drawn when the game asks for a screenshot (the
// diagnostics overlay's key and button). Add it after the renderer.
#include <string>

#include "engine/app/engine_module.hpp"
#include "engine/render/renderer.hpp"

namespace app {

class ScreenshotRequests : public engine::EngineModule {
public:
    explicit ScreenshotRequests(engine::Renderer& renderer) : renderer(renderer) {}
    void Request(std::string path) { pending = std::move(path); }
    void Render(engine::Scene& /*scene*/) override {
        if (pending.empty()) return;
        renderer.SaveScreenshot(pending);
        pending.clear();
    }

private:
    engine::Renderer& renderer;
    std::string pending;
};

}  // namespace app
