/*
 * Keeps the current device as a plain pointer it does not own, and takes the target's size from
 * the active colour texture or, when there is none, from the screen.
 */
#include "engine/render/graphics_device.hpp"

#include "engine/render/render_texture.hpp"

namespace engine {
namespace {

GraphicsDevice* currentDevice = nullptr;

}  // namespace

GraphicsDevice::~GraphicsDevice() = default;

GraphicsDevice* GraphicsDevice::Current() {
    return currentDevice;
}

void GraphicsDevice::SetCurrent(GraphicsDevice* device) {
    currentDevice = device;
}

int GraphicsDevice::targetWidth() const {
    return colourTarget ? colourTarget->width() : screenWidth;
}

int GraphicsDevice::targetHeight() const {
    return colourTarget ? colourTarget->height() : screenHeight;
}

}  // namespace engine
