#pragma once
// Pumps raw input once a frame: the frame's edges are cleared, the backend
// applies what happened since the last frame, the tilt emulation (if any)
// writes its reading and the axes take their step. Add it to the loop after
// the window, whose event pump feeds SDL backends.
#include <memory>
#include <optional>

#include "engine/app/engine_module.hpp"
#include "engine/input/input_backend.hpp"
#include "engine/input/tilt_emulator.hpp"

namespace engine {

class InputModule : public EngineModule {
public:
    explicit InputModule(std::unique_ptr<InputBackend> backend,
                         std::optional<TiltEmulator> tilt = std::nullopt);
    ~InputModule() override;

    void BeginFrame() override;
    void Shutdown() override;
    InputBackend& backend() { return *source; }

private:
    std::unique_ptr<InputBackend> source;
    std::optional<TiltEmulator> tilt;
};

}  // namespace engine
