/*
 * Moves ownership of the given device into the Renderer base.
 */
#include "engine/render/renderer.hpp"

namespace engine {

OpenGLRenderer::OpenGLRenderer(std::unique_ptr<GraphicsDevice> glDevice) : Renderer(std::move(glDevice)) {}

}  // namespace engine
