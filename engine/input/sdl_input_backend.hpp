#pragma once
// Keyboard, mouse, touch and game controllers from SDL. Events arrive from
// the window's event pump and are applied at the next poll, so they land in
// the frame that follows them. Controllers are read positionally through
// SDL's GameController API; the name the game sees is the joystick's own.
// A device accelerometer, where SDL has one, gives the acceleration.
#include <memory>

#include "engine/input/input_backend.hpp"
#include "engine/platform/sdl_event_pump.hpp"

namespace engine {

class SdlInputBackend : public InputBackend, public SdlEventListener {
public:
    // Starts SDL's controller subsystem (not video). Pads already plugged in
    // arrive as hot-plug events.
    SdlInputBackend();
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    void OnSdlEvent(const SDL_Event& event) override;
    void Poll(InputState& state) override;
    bool Rumble(int slot, float low, float high, int milliseconds) override;
    void Shutdown() override;

    bool controllersAvailable() const;
    // The first accelerometer SDL reports (none on Linux desktops) feeds the
    // acceleration.
    bool HasAccelerometer() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
