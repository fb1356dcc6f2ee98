/*
 * Records the stencil composite into a command buffer and attaches it to the camera on the same
 * object, which replays it before its image effects. Awake has to make the textures and their
 * identifiers before OnEnable records, because the commands refer to those targets.
 */
#include "game/camera/command_buffer_blit.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_texture.hpp"
#include "game/camera/stencil_blit_textures.hpp"

namespace game {

using namespace engine;

void CommandBufferBlit::Awake() {
    StencilBlitTextures made = StencilBlitTextures::Make(gameObject());
    PostprocessMaterial = made.postprocess;
    CameraRenderTexture = made.camera;
    StencilTempTexture = made.mask;
    Buffer = made.buffer;
    CameraRenderTextureID = RenderTargetIdentifier(CameraRenderTexture);
    StencilTempTextureID = RenderTargetIdentifier(StencilTempTexture);
    BufferID = RenderTargetIdentifier(Buffer);
}

void CommandBufferBlit::OnEnable() {
    // A missing identifier means Awake has not made the textures yet. An existing buffer means the
    // commands are already attached, so enabling again does not add them twice.
    if (cmdBuffer || !CameraRenderTextureID) return;
    Camera* camera = gameObject()->GetComponent<Camera>();
    if (!camera) return;
    cmdBuffer = std::make_shared<CommandBuffer>();
    cmdBuffer->name = "cmdBuffer";
    cmdBuffer->SetRenderTarget(*StencilTempTextureID);
    cmdBuffer->ClearRenderTarget(true, true, Color::black());
    // Colour goes to the mask while depth and stencil come from the camera's texture, so the
    // material can test the stencil that the scene left there.
    cmdBuffer->SetRenderTarget(*StencilTempTextureID, *CameraRenderTextureID);
    cmdBuffer->Blit(*CameraRenderTextureID, BuiltinRenderTextureType::CurrentActive, PostprocessMaterial);
    cmdBuffer->SetGlobalTexture("_StencilTempTexture", StencilTempTexture);
    cmdBuffer->SetRenderTarget(*BufferID, *CameraRenderTextureID);
    cmdBuffer->Blit(*CameraRenderTextureID, BuiltinRenderTextureType::CurrentActive, stencil_is_on);
    camera->AddCommandBuffer(CameraEvent::BeforeImageEffects, cmdBuffer);
}

}  // namespace game
