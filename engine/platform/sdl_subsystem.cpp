/*
 * Wraps SDL's counted subsystem calls, so each successful Start needs its own Stop.
 */
#include "engine/platform/sdl_subsystem.hpp"

#include <SDL2/SDL.h>

#include <string>

#include "engine/core/debug.hpp"

namespace engine {

bool SdlSubsystem::Start(std::uint32_t flags, const char* what) {
    if (SDL_InitSubSystem(flags) == 0) return true;
    Debug::LogError(std::string(what) + ": " + SDL_GetError());
    return false;
}

void SdlSubsystem::Stop(std::uint32_t flags) {
    SDL_QuitSubSystem(flags);
    // The mask is 0 only when no owner has a subsystem running.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace engine
