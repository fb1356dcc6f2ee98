/*
 * Opens an SDL window of the given size, hidden or shown, with an OpenGL 3.3 core context. Failure
 * does not throw: the reason goes into `why` and `context` stays null, which Swap checks.
 */
#include "engine/render/gl/hidden_gl_context.hpp"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/platform/sdl_subsystem.hpp"
#include "engine/platform/window.hpp"

namespace engine {

HiddenGlContext::HiddenGlContext(int width, int height, Show show) {
    if (!Window::DisplayAvailable()) {
        why = "no display (run under xvfb-run)";
        return;
    }
    if (!SdlSubsystem::Start(SDL_INIT_VIDEO, "Hidden GL context")) {
        why = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    // SDL reads these when it creates the window and context, so they must come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window = SDL_CreateWindow("hidden", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                              SDL_WINDOW_OPENGL | (show == Show::Hidden ? SDL_WINDOW_HIDDEN : 0));
    if (!window) {
        why = std::string("SDL window: ") + SDL_GetError();
        // The destructor stops video only if a window exists, so this path has to balance Start
        // itself.
        SdlSubsystem::Stop(SDL_INIT_VIDEO);
        return;
    }
    // SDL also makes the new context current, which the epoxy version query below depends on.
    context = SDL_GL_CreateContext(window);
    if (!context) {
        why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    } else if (epoxy_gl_version() < 33) {
        why = "OpenGL " + std::to_string(epoxy_gl_version()) + " is below 3.3";
        // The window stays for the destructor to close.
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
}

void HiddenGlContext::Swap() const {
    if (!context) return;
    SDL_GL_SwapWindow(window);
    // Nobody else reads this window's events: left queued, they pile up.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

HiddenGlContext::~HiddenGlContext() {
    // The context goes before the window it was made for.
    if (context) SDL_GL_DeleteContext(context);
    if (window) {
        SDL_DestroyWindow(window);
        SdlSubsystem::Stop(SDL_INIT_VIDEO);
    }
}

}  // namespace engine
