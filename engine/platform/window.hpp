#pragma once
// The desktop window as an engine module: its events are pumped at the start
// of each frame and the finished frame is shown at the end. Focus, minimise
// and close reach the loop and Application; its size reaches Screen.
#include <functional>
#include <string>

#include "engine/app/engine_module.hpp"

namespace engine {

struct WindowOptions {
    std::string title = "DriveGame";
    int width = 1280;  // in screen points; the drawable may have more pixels
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // tests

    // "window.width", "window.height", "window.fullscreen", "window.vsync".
    static WindowOptions FromSettings();
};

class Window : public EngineModule {
public:
    // True when the environment names an X11 or Wayland display.
    static bool DisplayAvailable();

    virtual void SetFullscreen(bool on) = 0;
    virtual bool fullscreen() const = 0;
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    virtual void SetSize(int width, int height) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // The drawable area in pixels (Screen::width/height).
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;

    // Called with the new drawable size whenever it changes.
    std::function<void(int pixelWidth, int pixelHeight)> onResize;
    // Called after the player's own toggle (F11, Alt+Enter) with the mode it left the window in.
    std::function<void(bool fullscreen)> onFullscreenToggled;
};

}  // namespace engine
