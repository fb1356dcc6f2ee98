/*
 * Drains SDL's queue and passes each event to the registered listeners, which it does not own.
 */
#include "engine/platform/sdl_event_pump.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

void SdlEventPump::AddListener(SdlEventListener* listener) {
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void SdlEventPump::RemoveListener(SdlEventListener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

int SdlEventPump::Pump() {
    int count = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Dispatch(e);
        ++count;
    }
    return count;
}

void SdlEventPump::Dispatch(const SDL_Event& event) {
    // Walks the live vector, so a listener must not add or remove listeners while it handles an
    // event.
    for (SdlEventListener* l : listeners) l->OnSdlEvent(event);
}

}  // namespace engine
