/*
 * Tries OpenGL unless headless is asked for, and falls back to NullRenderer when no device can be
 * created, so callers always get a renderer.
 */
#include "engine/core/debug.hpp"
#include "engine/render/gl/gl_device.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

std::unique_ptr<Renderer> CreateRenderer(bool headless) {
    if (!headless) {
        if (auto device = GlDevice::Create()) return std::make_unique<OpenGLRenderer>(std::move(device));
        Debug::LogError("Falling back to the headless renderer");
    }
    return std::make_unique<NullRenderer>();
}

}  // namespace engine
