#include "engine/core/debug.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

std::unique_ptr<Renderer> CreateRenderer(bool headless) {
    (void)headless;
    return std::make_unique<NullRenderer>();
}

}  // namespace engine
