/*
 * Gives the base Renderer a NullDevice, so draws are only counted.
 */
#include "engine/render/null_device.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

NullRenderer::NullRenderer() : Renderer(std::make_unique<NullDevice>()) {}

}  // namespace engine
