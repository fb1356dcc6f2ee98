/*
 * Hands out ids from an atomic counter that starts at 1, and gathers the ids of dead resources
 * behind a mutex until TakeReleased collects them.
 */
#include "engine/render/gpu_resource_queue.hpp"

#include <atomic>
#include <mutex>

namespace engine {
namespace {

std::atomic<std::uint64_t> nextId{1};
std::mutex releasedLock;
std::vector<std::uint64_t> released;

}  // namespace

std::uint64_t GpuResourceQueue::NextId() {
    return nextId.fetch_add(1);
}

void GpuResourceQueue::Released(std::uint64_t id) {
    std::lock_guard<std::mutex> lock(releasedLock);
    released.push_back(id);
}

std::vector<std::uint64_t> GpuResourceQueue::TakeReleased() {
    std::lock_guard<std::mutex> lock(releasedLock);
    std::vector<std::uint64_t> out;
    // Leaves the shared list empty, so each entry is handed over once.
    out.swap(released);
    return out;
}

}  // namespace engine
