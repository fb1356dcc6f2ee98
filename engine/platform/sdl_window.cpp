/*
 * Opens the game's window with an OpenGL 3.3 core context and turns SDL events into screen facts,
 * focus and pause notices and quit requests. Each frame starts with BeginFrame, which pumps the
 * events, and ends with EndFrame, which shows the picture. Events come back through OnSdlEvent, as
 * the window is the first listener of its own pump. UpdateScreen copies the drawable size and dpi
 * to Screen, whether the cause is opening, a fullscreen switch or an event.
 */
#include "engine/platform/sdl_window.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "engine/app/engine_loop.hpp"
#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/screen.hpp"
#include "engine/platform/sdl_subsystem.hpp"
#include "engine/platform/settings.hpp"

namespace engine {
namespace {

// An empty variable counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

std::string Text(const char* s) {
    return s ? s : "";
}

bool IsFullscreenToggle(const SDL_KeyboardEvent& key) {
    // A held key repeats; without this the window would flip back and forth.
    if (key.repeat) return false;
    SDL_Keycode sym = key.keysym.sym;
    return sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT));
}

}  // namespace

WindowOptions WindowOptions::FromSettings() {
    WindowOptions o;
    o.width = Settings::GetInt("window.width", o.width);
    o.height = Settings::GetInt("window.height", o.height);
    o.fullscreen = Settings::GetBool("window.fullscreen", o.fullscreen);
    o.vsync = Settings::GetBool("window.vsync", o.vsync);
    return o;
}

bool Window::DisplayAvailable() {
    // A set variable does not prove that the display answers; Open finds that out.
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, EngineLoop* loop) {
    if (!SdlSubsystem::Start(SDL_INIT_VIDEO, "Window: video unavailable")) return nullptr;
    // When the display cannot be reached SDL falls back to drivers that show
    // nothing; only take them when asked for by name.
    std::string driver = Text(SDL_GetCurrentVideoDriver());
    if ((driver == "offscreen" || driver == "dummy") && !EnvSet("SDL_VIDEODRIVER")) {
        Debug::LogError("Window: no display could be reached (SDL offers only its " + driver + " driver)");
        // No SdlWindow exists yet to do this in its destructor.
        SdlSubsystem::Stop(SDL_INIT_VIDEO);
        return nullptr;
    }
    // SDL applies these when the window and context are created, so they must come before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // From here on an early return runs the destructor, which frees what exists and stops video.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->loop = loop;
    w->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 options.width, options.height, flags);
    if (!w->window) {
        Debug::LogError(std::string("Window: could not open: ") + SDL_GetError());
        return nullptr;
    }
    w->context = SDL_GL_CreateContext(w->window);
    if (!w->context) {
        Debug::LogError(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window, static_cast<SDL_GLContext>(w->context));
    if (options.vsync) {
        // Adaptive first (a late frame tears instead of waiting a whole refresh).
        if (SDL_GL_SetSwapInterval(-1) == 0) {
            w->swapInterval = -1;
        } else if (SDL_GL_SetSwapInterval(1) == 0) {
            w->swapInterval = 1;
        }
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    w->pump.AddListener(w.get());
    w->UpdateScreen();
    // The driver may give a newer version than the 3.3 asked for, so the real one is read back.
    int major = 0, minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    Debug::Log("Window: " + std::to_string(options.width) + "x" + std::to_string(options.height) + " (" +
               std::to_string(w->pixels[0]) + "x" + std::to_string(w->pixels[1]) + " pixels), OpenGL " +
               std::to_string(major) + "." + std::to_string(minor) + " core, vsync " +
               (w->swapInterval ? "on" : "off"));
    return w;
}

// The order matters: the context belongs to the window, and both need video running. Either may be
// null after a failed Open.
SdlWindow::~SdlWindow() {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(window);
    SdlSubsystem::Stop(SDL_INIT_VIDEO);
}

void SdlWindow::BeginFrame() {
    pump.Pump();
}

void SdlWindow::EndFrame() {
    // A 16 ms pause stands in for the swap's wait, about 60 passes a second.
    if (minimised) {
        // Nothing is shown; do not spin.
        SDL_Delay(16);
        return;
    }
    SDL_GL_SwapWindow(window);
}

void SdlWindow::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning(std::string("Window: fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    // Updates Screen at once; a later event with the same size does not call onResize again.
    UpdateScreen();
}

bool SdlWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::SetSize(int width, int height) {
    // Takes window units, not pixels; Screen follows when the size event is pumped.
    SDL_SetWindowSize(window, width, height);
}

void SdlWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window, title.c_str());
}

void SdlWindow::UpdateScreen() {
    int w = 0, h = 0;
    // On a high-density display this exceeds the window size: 1280x720 at scale 2 gives 2560x1440.
    SDL_GL_GetDrawableSize(window, &w, &h);
    bool changed = w != pixels[0] || h != pixels[1];
    pixels[0] = w;
    pixels[1] = h;
    Screen::width = w;
    Screen::height = h;
    float dpi = 0.0f;
    // A failed or zero answer keeps the last dpi, 96 at the start.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f) {
        Screen::dpi = dpi;
    }
    // Called last, so that the callback reads the new Screen values.
    if (changed && onResize) onResize(w, h);
}

void SdlWindow::OnSdlEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        // The main loop acts on the request; the window itself stays open here.
        Application::Quit();
        return;
    }
    if (e.type == SDL_KEYDOWN && IsFullscreenToggle(e.key)) {
        ToggleFullscreen();
        // Passes on the state SDL reports, so a failed switch gives the old one.
        if (onFullscreenToggled) onFullscreenToggled(fullscreen());
        return;
    }
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window)) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            UpdateScreen();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // isFocused starts true, so a first focus gain after opening sends no notice.
            if (Application::isFocused == focused) break;
            Application::isFocused = focused;
            if (loop) loop->SendApplicationFocus(focused);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            if (loop) loop->SendApplicationPause(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // These events also come without a minimise before them; then there is no pause to
            // end.
            if (!minimised) break;
            minimised = false;
            if (loop) loop->SendApplicationPause(false);
            break;
        default:
            break;
    }
}

}  // namespace engine
