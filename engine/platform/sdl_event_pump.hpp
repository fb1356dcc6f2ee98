#pragma once
// The one place SDL's event queue is drained. Every event goes to each
// listener in the order they were added (the window first, then input).
#include <vector>

union SDL_Event;

namespace engine {

class SdlEventListener {
public:
    virtual ~SdlEventListener() = default;
    virtual void OnSdlEvent(const SDL_Event& event) = 0;
};

class SdlEventPump {
public:
    void AddListener(SdlEventListener* listener);
    void RemoveListener(SdlEventListener* listener);
    // Hands every pending event to the listeners; returns how many there were.
    int Pump();
    // One event, as if it had come from SDL (tests).
    void Dispatch(const SDL_Event& event);

private:
    std::vector<SdlEventListener*> listeners;
};

}  // namespace engine
