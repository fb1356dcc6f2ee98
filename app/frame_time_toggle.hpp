#pragma once
// F3 turns the renderer's frame-time overlay on and off. Add it after the
// input module, so that it reads this frame's keys.
#include "engine/app/engine_module.hpp"
#include "engine/input/input.hpp"
#include "engine/render/renderer.hpp"

namespace app {

class FrameTimeToggle : public engine::EngineModule {
public:
    explicit FrameTimeToggle(engine::Renderer& renderer) : renderer(renderer) {}
    void BeginFrame() override {
        if (engine::Input::GetKeyDown(engine::KeyCode::F3))
            renderer.showFrameTimes = !renderer.showFrameTimes;
    }

private:
    engine::Renderer& renderer;
};

}  // namespace app
