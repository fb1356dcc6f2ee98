/*
 * Turns the stencil left in the camera's texture into a mask, then draws that texture to the
 * screen through a second material that reads the mask. Awake makes the textures and redirects the
 * camera into one of them; OnRenderImage works on those and ignores the two textures it is handed.
 */
#include "game/camera/graphics_blit.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_texture.hpp"
#include "game/camera/stencil_blit_textures.hpp"

namespace game {

using namespace engine;

void GraphicsBlit::Awake() {
    StencilBlitTextures made = StencilBlitTextures::Make(gameObject());
    PostprocessMaterial = made.postprocess;
    CameraRenderTexture = made.camera;
    StencilTempTexture = made.mask;
    Buffer = made.buffer;
}

void GraphicsBlit::OnRenderImage(RenderTexture*, RenderTexture*) {
    Graphics::SetRenderTarget(StencilTempTexture.get());
    Graphics::ClearRenderTarget(true, true, Color::black());
    // The camera's depth and stencil are bound only after the clear, which would otherwise wipe
    // the stencil about to be read.
    Graphics::SetRenderTarget(StencilTempTexture.get(), CameraRenderTexture.get());
    Graphics::Blit(CameraRenderTexture.get(), PostprocessMaterial.get());
    if (!stencil_is_on) return;
    stencil_is_on->SetTexture("_StencilTempTexture", StencilTempTexture);
    Graphics::SetRenderTarget(nullptr);
    Graphics::Blit(CameraRenderTexture.get(), nullptr, stencil_is_on.get());
}

}  // namespace game
