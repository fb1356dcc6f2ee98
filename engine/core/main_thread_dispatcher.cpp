#include "engine/core/main_thread_dispatcher.hpp"

#include <deque>
#include <exception>
#include <mutex>
#include <string>

#include "engine/core/debug.hpp"

namespace engine {
namespace {

std::mutex& QueueMutex() {
    static std::mutex m;
    return m;
}

std::deque<std::function<void()>>& Queue() {
    static std::deque<std::function<void()>> q;
    return q;
}

}  // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(QueueMutex());
    Queue().push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(QueueMutex());
        batch.swap(Queue());
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Exception in a dispatched action: ") + e.what());
        } catch (...) {
            Debug::LogError("Exception in a dispatched action");
        }
    }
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
