#include "engine/core/main_thread_dispatcher.hpp"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"

namespace engine {
namespace {

std::mutex& QueueMutex() {
    static std::mutex m;
    return m;
}

using Actions = std::vector<std::function<void()>>;

Actions& Queue() {
    static Actions q;
    return q;
}

// The batch a drain runs. It trades places with the queue, so the two buffers
// keep their capacity and a frame allocates nothing once they have grown.
Actions& Batch() {
    static Actions b;
    return b;
}

}  // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(QueueMutex());
    Queue().push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
    static bool draining = false;
    // An action that drains again gets a batch of its own rather than the one being run.
    Actions nested;
    Actions& batch = draining ? nested : Batch();
    {
        std::lock_guard lock(QueueMutex());
        if (Queue().empty()) return;
        batch.swap(Queue());
    }
    bool outer = !draining;
    draining = true;
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Exception in a dispatched action: ") + e.what());
        } catch (...) {
            Debug::LogError("Exception in a dispatched action");
        }
    }
    batch.clear();
    if (outer) draining = false;
}

std::size_t MainThreadDispatcher::Pending() {
    std::lock_guard lock(QueueMutex());
    return Queue().size();
}

void MainThreadDispatcher::Clear() {
    std::lock_guard lock(QueueMutex());
    Queue().clear();
}

}  // namespace engine
