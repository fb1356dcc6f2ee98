#pragma once
// Plays a CommandBuffer's commands on a device.
#include "engine/render/command_buffer.hpp"

namespace engine {

class GraphicsDevice;
class Material;
class RenderTexture;

class CommandBufferRunner {
public:
    // `copy` draws blits that name no material; the screen is width × height.
    CommandBufferRunner(GraphicsDevice& device, const Material& copy, int screenWidth, int screenHeight)
        : device(device), copy(copy), screenWidth(screenWidth), screenHeight(screenHeight) {}

    // `cameraTarget` is what BuiltinRenderTextureType::CameraTarget names (nullptr: the screen).
    void Run(const CommandBuffer& buffer, RenderTexture* cameraTarget);

private:
    // False (logged) when the identifier names a texture that cannot be drawn into.
    bool Resolve(const RenderTargetIdentifier& id, RenderTexture*& out) const;
    void Bind(RenderTexture* colour, RenderTexture* depth);
    void Run(const CommandBuffer::SetTarget& c);
    void Run(const CommandBuffer::ClearTarget& c);
    void Run(const CommandBuffer::BlitCommand& c);
    void Run(const CommandBuffer::GlobalTexture& c);
    void Run(const CommandBuffer::DrawMeshCommand& c);
    void Run(const CommandBuffer::DrawRendererCommand& c);

    GraphicsDevice& device;
    const Material& copy;
    int screenWidth;
    int screenHeight;
    RenderTexture* cameraTarget = nullptr;
    const char* bufferName = "";
};

}  // namespace engine
