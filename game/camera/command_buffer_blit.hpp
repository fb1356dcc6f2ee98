#pragma once
// The stencil effect recorded once into a command buffer that its camera
// runs before its image effects; the composite lands in Buffer.
#include <memory>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/render/command_buffer.hpp"

namespace engine {
class Material;
class RenderTexture;
}  // namespace engine

namespace game {

class CommandBufferBlit : public engine::Component {
public:
    std::shared_ptr<engine::Material> PostprocessMaterial;
    std::shared_ptr<engine::Material> stencil_is_on;
    std::shared_ptr<engine::RenderTexture> StencilTempTexture;
    std::shared_ptr<engine::RenderTexture> CameraRenderTexture;
    std::shared_ptr<engine::RenderTexture> Buffer;
    std::optional<engine::RenderTargetIdentifier> StencilTempTextureID;
    std::optional<engine::RenderTargetIdentifier> CameraRenderTextureID;
    std::optional<engine::RenderTargetIdentifier> BufferID;
    std::shared_ptr<engine::CommandBuffer> cmdBuffer;

    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
