#pragma once
// Starting and stopping parts of SDL (video, game controllers) that several
// owners share; the last one out also calls SDL_Quit, which alone frees some
// of what SDL holds.
#include <cstdint>

namespace engine {

class SdlSubsystem {
public:
    // SDL_INIT_* flags. False (with SDL's reason logged under `what`) when it
    // cannot start.
    static bool Start(std::uint32_t flags, const char* what);
    static void Stop(std::uint32_t flags);
};

}  // namespace engine
