/*
 * Runs the input steps of a frame in a fixed order: clear edges, poll, update focus, apply tilt,
 * then step the axes, which need the finished state.
 */
#include "engine/input/input_module.hpp"

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/screen.hpp"

namespace engine {

InputModule::InputModule(std::unique_ptr<InputBackend> backend, std::optional<TiltEmulator> tiltEmulator)
    : source(std::move(backend)), tilt(tiltEmulator) {
    Input::SetBackend(source.get());
}

InputModule::~InputModule() {
    // Input holds a raw pointer to source, so it is detached before the member is destroyed.
    Input::SetBackend(nullptr);
}

void InputModule::BeginFrame() {
    InputState& state = Input::state();
    state.NewFrame();
    if (source) source->Poll(state);
    float dt = Time::unscaledDeltaTime();
    Input::UpdateFocus();
    if (tilt && !(source && source->HasAccelerometer()))
        tilt->Update(state, dt, Screen::width, Input::focusCaptured());
    Input::UpdateAxes(dt);
}

void InputModule::Shutdown() {
    if (source) source->Shutdown();
}

}  // namespace engine
