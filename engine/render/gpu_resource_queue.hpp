#pragma once
// Meshes and textures may die on any thread; their GPU copies are freed by
// the device on the main thread. Ids are handed over through this queue.
#include <cstdint>
#include <vector>

namespace engine {

class GpuResourceQueue {
public:
    static std::uint64_t NextId();
    static void Released(std::uint64_t id);
    // Ids released since the last call.
    static std::vector<std::uint64_t> TakeReleased();
};

}  // namespace engine
