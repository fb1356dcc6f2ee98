/*
 * Takes a fresh id at construction, hands it to the queue on destruction, and raises the revision
 * at each size set.
 */
#include "engine/render/texture.hpp"

#include "engine/render/gpu_resource_queue.hpp"

namespace engine {

Texture::Texture(int width, int height) : textureId(GpuResourceQueue::NextId()) {
    SetSize(width, height);
}

Texture::~Texture() {
    GpuResourceQueue::Released(textureId);
}

void Texture::SetSize(int width, int height) {
    texWidth = width < 0 ? 0 : width;
    texHeight = height < 0 ? 0 : height;
    Touch();
}

}  // namespace engine
