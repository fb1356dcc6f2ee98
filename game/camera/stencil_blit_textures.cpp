/*
 * Builds the mask material and the screen-sized textures for a stencil effect and redirects the
 * owner's camera into the first texture.
 */
#include "game/camera/stencil_blit_textures.hpp"

#include "engine/core/game_object.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/shader.hpp"

namespace game {

using namespace engine;

StencilBlitTextures StencilBlitTextures::Make(GameObject* owner) {
    StencilBlitTextures made;
    made.postprocess = std::make_shared<Material>(Shader::Find("StencilToBlackAndWhite"));
    made.camera = std::make_shared<RenderTexture>(Screen::width, Screen::height, 24);
    made.mask = std::make_shared<RenderTexture>(Screen::width, Screen::height, 24);
    made.buffer = std::make_shared<RenderTexture>(Screen::width, Screen::height, 24);
    // A null owner, or one without a camera, still gets the full set; only the redirect is
    // skipped.
    if (Camera* camera = owner ? owner->GetComponent<Camera>() : nullptr) camera->targetTexture = made.camera;
    return made;
}

}  // namespace game
