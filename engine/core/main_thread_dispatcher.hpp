#pragma once
// Actions queued from any thread, run on the main thread during the next
// frame, in the order they were queued.
#include <functional>

namespace engine {

class MainThreadDispatcher {
public:
    static void Enqueue(std::function<void()> action);
    // Runs everything queued before this call; actions queued while it runs
    // wait for the next frame. Called once per frame by the engine loop.
    static void Drain();
    static std::size_t Pending();
    static void Clear();
};

}  // namespace engine
