#pragma once
// An SDL2 window with an OpenGL 3.3 core context (24-bit depth, 8-bit
// stencil), high-DPI aware. F11 and Alt+Enter toggle desktop fullscreen.
#include <memory>

#include "engine/platform/sdl_event_pump.hpp"
#include "engine/platform/window.hpp"

struct SDL_Window;

namespace engine {

class EngineLoop;

class SdlWindow : public Window, public SdlEventListener {
public:
    // Starts SDL's video subsystem and opens the window with its context
    // current. Null when that fails (logged; video is shut again). The loop
    // receives focus and pause events; it may be null.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, EngineLoop* loop);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Others that want the window's SDL events (input) listen here.
    SdlEventPump& events() { return pump; }

    void BeginFrame() override;  // pumps events
    void EndFrame() override;    // shows the frame

    void SetFullscreen(bool on) override;
    bool fullscreen() const override;
    void SetSize(int width, int height) override;
    void SetTitle(const std::string& title) override;
    int pixelWidth() const override { return pixels[0]; }
    int pixelHeight() const override { return pixels[1]; }
    bool vsync() const { return swapInterval != 0; }

    void OnSdlEvent(const SDL_Event& event) override;

private:
    SdlWindow() = default;
    void UpdateScreen();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    EngineLoop* loop = nullptr;
    SdlEventPump pump;
    int pixels[2] = {0, 0};
    int swapInterval = 0;
    bool minimised = false;
};

}  // namespace engine
